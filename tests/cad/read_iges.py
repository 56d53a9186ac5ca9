"""Checks the layout of an IGES file, and prints what an independent CAD kernel finds in it:
one line with the area of all surfaces, and without surfaces one with the length and the box of each curve."""
import subprocess
import sys

path = sys.argv[1]
lines = open(path).read().splitlines()
assert all(len(line) == 80 for line in lines)
for letter, field in zip("SGDP", range(0, 32, 8)):
    numbers = [int(line[73:]) for line in lines if line[72] == letter]
    assert numbers == list(range(1, len(numbers) + 1)), letter
    assert int(lines[-1][field + 1:field + 8]) == len(numbers), letter

with open("measure.tcl", "w") as script:
    script.write("""pload MODELING XSDRAW
igesread {%s} read *
compound read all
set area 0
foreach face [explode all F] { set area [expr $area + [lindex [sprops $face] 2]] }
puts "= $area"
if {$area == 0} {
    foreach edge [explode all E] {
        lassign [bounding $edge] x y z X Y Z
        puts "= [lindex [lprops $edge] 2] [expr $X - $x] [expr $Y - $y] [expr $Z - $z]"
    }
}
""" % path)
output = subprocess.check_output(["occt-draw", "-b", "-f", "measure.tcl"], stdin=subprocess.DEVNULL, text=True)
print(*(line[2:] for line in output.splitlines() if line.startswith("= ")), sep="\n")
