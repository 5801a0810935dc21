#!/usr/bin/env python3
"""Writes examples/sample.pdf: two pages of text, a rule, a filled box, a link from page 1 to
page 2, a web link and a two-entry outline. Kept small so it can be read in a text editor."""
import pathlib

def page_text(lines):
    out = ["BT /F1 24 Tf 72 720 Td (%s) Tj ET" % lines[0]]
    y = 680
    for line in lines[1:]:
        out.append("BT /F2 12 Tf 72 %d Td (%s) Tj ET" % (y, line))
        y -= 18
    return "\n".join(out)

objects = {}
objects[1] = "<< /Type /Catalog /Pages 2 0 R /Outlines 10 0 R /PageMode /UseOutlines >>"
objects[2] = "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>"
res = "<< /Font << /F1 5 0 R /F2 6 0 R >> >>"
objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources %s /Contents 7 0 R /Annots [9 0 R 13 0 R] >>" % res
objects[4] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources %s /Contents 8 0 R >>" % res
objects[5] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>"
objects[6] = "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /WinAnsiEncoding >>"
p1 = page_text(["Quillon sample document", "This page has a heading, body text, a rule and a box.",
                "The blue line below links to the second page.", "Go to page 2",
                "A web link: https://www.debian.org/"]) + \
     "\n0 0 0.6 RG 2 w 72 600 m 540 600 l S\n0.9 0.9 0.6 rg 72 420 200 120 re f\n"
p2 = page_text(["Second page", "Text in two sizes and a rotated word.", ""]) + \
     "\nBT /F2 18 Tf 0.7071 0.7071 -0.7071 0.7071 300 400 Tm (Rotated) Tj ET\n"
for num, data in ((7, p1), (8, p2)):
    objects[num] = "<< /Length %d >>\nstream\n%s\nendstream" % (len(data), data)
objects[9] = "<< /Type /Annot /Subtype /Link /Rect [70 640 170 656] /Border [0 0 1] /C [0 0 1] /Dest [4 0 R /XYZ 0 792 null] >>"
objects[10] = "<< /Type /Outlines /First 11 0 R /Last 12 0 R /Count 2 >>"
objects[11] = "<< /Title (Quillon sample document) /Parent 10 0 R /Next 12 0 R /Dest [3 0 R /XYZ 0 792 null] >>"
objects[12] = "<< /Title (Second page) /Parent 10 0 R /Prev 11 0 R /Dest [4 0 R /XYZ 0 792 null] >>"
objects[13] = "<< /Type /Annot /Subtype /Link /Rect [70 622 300 638] /Border [0 0 0] /A << /S /URI /URI (https://www.debian.org/) >> >>"
objects[14] = "<< /Title (Quillon sample) /Producer (examples/make-sample.py) >>"

out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
offsets = {}
for num in sorted(objects):
    offsets[num] = len(out)
    out += b"%d 0 obj\n%s\nendobj\n" % (num, objects[num].encode("latin-1"))
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
for num in sorted(objects):
    out += b"%010d 00000 n \n" % offsets[num]
out += b"trailer\n<< /Size %d /Root 1 0 R /Info 14 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
pathlib.Path(__file__).with_name("sample.pdf").write_bytes(bytes(out))
