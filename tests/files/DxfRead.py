# Reads a DXF file with ezdxf, audits it and prints its version, the audit's
# findings and every entity of the model space, one a line, for the export
# tests to compare with the drawing.
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print("VERSION", doc.dxfversion)
print("AUDIT", len(auditor.errors), len(auditor.fixes))
for e in doc.modelspace():
    kind = e.dxftype()
    if kind == "LINE":
        s, t = e.dxf.start, e.dxf.end
        print("LINE %.4f %.4f %.4f %.4f" % (s.x, s.y, t.x, t.y))
    elif kind == "ARC":
        c = e.dxf.center
        print("ARC %.4f %.4f %.4f %.3f %.3f" % (c.x, c.y, e.dxf.radius, e.dxf.start_angle, e.dxf.end_angle))
    elif kind == "CIRCLE":
        c = e.dxf.center
        print("CIRCLE %.4f %.4f %.4f" % (c.x, c.y, e.dxf.radius))
    elif kind == "POINT":
        p = e.dxf.location
        print("POINT %.4f %.4f" % (p.x, p.y))
    else:
        print("OTHER", kind)
