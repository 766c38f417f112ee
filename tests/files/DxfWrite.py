# Writes a small part as a CAD program of today writes it, in DXF R2000:
# its outline a closed LWPOLYLINE with a rounded corner, a slot (a line and
# a half circle) in a block based away from its origin and inserted scaled
# and turned, and a square SOLID. The import tests read it back.
import sys

import ezdxf

doc = ezdxf.new("R2000")
msp = doc.modelspace()
msp.add_lwpolyline(
    [(0, 0, 0), (80, 0, 0.41421356237), (100, 20, 0), (100, 60, 0), (0, 60, 0)],
    format="xyb",
    close=True,
    dxfattribs={"const_width": 0.5, "elevation": 2.0},
)
slot = doc.blocks.new(name="SLOT", base_point=(5, 5))
slot.add_line((5, 5), (15, 5))
slot.add_arc(center=(15, 10), radius=5, start_angle=270, end_angle=90)
msp.add_blockref("SLOT", (40, 30), dxfattribs={"xscale": 2, "yscale": 2, "rotation": 90})
msp.add_solid([(10, 40), (20, 40), (10, 50), (20, 50)])
doc.saveas(sys.argv[1])
