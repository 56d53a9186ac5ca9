"""usage: read_chunks.py FILE   Prints the top-level chunks of a container: tag, version and body."""
import struct
import sys

data = open(sys.argv[1], "rb").read()
position = 0
while position < len(data):
    tag, version, subversion, length = struct.unpack_from("<6sBBI", data, position)
    body = data[position + 12 : position + 12 + length]
    assert len(body) == length
    print(f"{tag.rstrip(bytes(1)).decode()} {version}.{subversion} [{body.decode()}]")
    position += 12 + length
