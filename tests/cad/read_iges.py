"""Checks the layout of an IGES file, and prints what gmsh's CAD kernel finds in it:
one line with the area of all surfaces, and one with the length and the box of each free curve."""
import subprocess
import sys

path = sys.argv[1]
lines = open(path).read().splitlines()
assert all(len(line) == 80 for line in lines)
for letter, field in zip("SGDP", range(0, 32, 8)):
    numbers = [int(line[73:]) for line in lines if line[72] == letter]
    assert numbers == list(range(1, len(numbers) + 1)), letter
    assert int(lines[-1][field + 1:field + 8]) == len(numbers), letter

with open("measure.geo", "w") as script:
    script.write(f"""SetFactory("OpenCASCADE"); shapes[] = ShapeFromFile("{path}");
area = 0; faces[] = Surface{{:}}; edges[] = {{}};
For i In {{0:#faces[]-1}} area += Mass Surface{{faces[i]}}; edges[] += Abs(Boundary{{Surface{{faces[i]}};}}); EndFor
Printf("%f", area) > "measured.txt";
curves[] = Curve{{:}}; curves[] -= edges[];
For i In {{0:#curves[]-1}} b[] = BoundingBox Curve{{curves[i]}};
Printf("%f %f %f %f", Mass Curve{{curves[i]}}, b[3] - b[0], b[4] - b[1], b[5] - b[2]) >> "measured.txt"; EndFor
""")
subprocess.run(["gmsh", "-parse_and_exit", "-v", "1", "measure.geo"], check=True, stdout=subprocess.DEVNULL)
print(open("measured.txt").read())
