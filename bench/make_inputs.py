#!/usr/bin/env python3
"""Writes the benchmark inputs into one directory, the same bytes on every run.

Drawing documents, each at 1, 10 and 100 MB (NAME-1mb.xml, -10mb, -100mb):
- geometry: many small "graphics" elements with ids, colours, line types and
  weights around lines, polylines of 10 to 100 vertices, circles, and now and
  then "transform", "positionTransform" or "rotateTransform" elements holding
  further "graphics" (up to three levels);
- detail: few elements, polylines of 200 to 2000 vertices whose numbers have
  6 to 9 significant digits, most of them negative, and whose vertex texts
  are split over lines (some ending in CR LF) or carry a space after each
  comma, as text editors and other writers leave them;
- nested: chains of transforms 5 to 20 deep, with a "graphics" element and
  a few lines, circles and short polylines at every level.
Variants for the memory benchmark: deep-10mb.xml nests "graphics" close to
the parser's depth limit again and again; small-10mb.xml is nothing but tiny "line" elements.
faulty-5mb.xml and faulty-50mb.xml are geometry documents with a fault in
about one element of ten (a point of two numbers, a short colour, a missing
attribute, an unknown element, a word for a number): about 100,000 problems
in the larger for `zodraw check` to report.
images.xml is mostly inline PNG files as Base64 text; images.pngs holds the
same PNG files, each preceded by its length (4 bytes, little-endian), for
the benchmark that reads them with libpng directly.

    make_inputs.py OUTPUT_DIR [--smoke]

--smoke writes small versions of the same files, for a quick run in CI.
"""

import os
import random
import re
import struct
import sys
import zlib

SEED = 20240607
MB = 1000 * 1000

LINE_TYPES = ["Dashed", "Dotted", "Dash_Dot", "Short_Dash", "Long_Dash", "LineTypeSolid", "Sparse_Dot"]
POSITION_TYPES = ["World", "Viewport", "Screen", "ScreenLocalOrigin", "WorldWithScreenOffset"]
ORIENTATION_TYPES = ["World", "Screen", "ZAxis"]
SCALE_TYPES = ["World", "Screen", "Viewport"]
# The parser refuses documents nested deeper than 256 elements.
DEEP_LEVELS = 200


class Writer:
    """Collects document text in pieces and counts its bytes."""

    def __init__(self):
        self.parts = []
        self.size = 0

    def add(self, text):
        self.parts.append(text)
        self.size += len(text)

    def text(self):
        return "".join(self.parts)


def number(rng, scale=1000.0):
    """A coordinate as drawing code writes them: mostly three decimals,
    sometimes an integer, now and then an exponent."""
    kind = rng.random()
    value = rng.uniform(-scale, scale)
    if kind < 0.7:
        return "%.3f" % value
    if kind < 0.95:
        return "%d" % int(value)
    return "%.4e" % value


def point(rng, z=False):
    return "%s,%s,%s" % (number(rng), number(rng), number(rng) if z else "0")


def graphics_open(rng, out, indent, serial):
    attributes = []
    if rng.random() < 0.8:
        attributes.append('id="obj:%d"' % serial)
    if rng.random() < 0.9:
        attributes.append('color="#%06X"' % rng.getrandbits(24))
    if rng.random() < 0.5:
        attributes.append('linetype="%s"' % rng.choice(LINE_TYPES))
    if rng.random() < 0.5:
        attributes.append('lineweight="%d"' % rng.choice([0, 5, 9, 13, 18, 25, 35, 50, 70, 100]))
    if rng.random() < 0.2:
        attributes.append('filled="%s"' % rng.choice(["true", "false"]))
    out.add("%s<graphics%s>\n" % (indent, "".join(" " + a for a in attributes)))


def geometry(rng, out, indent, vertices=(10, 100)):
    kind = rng.random()
    if kind < 0.35:
        out.add('%s<line start="%s" end="%s"/>\n' % (indent, point(rng), point(rng)))
    elif kind < 0.6:
        out.add('%s<circle center="%s" radius="%s"%s/>\n'
                % (indent, point(rng), "%.3f" % rng.uniform(0.1, 100.0),
                   ' normal="0,0,1"' if rng.random() < 0.3 else ""))
    else:
        closed = ' isClosed="true"' if rng.random() < 0.4 else ""
        out.add("%s<polyline%s>\n%s  <vertices>\n" % (indent, closed, indent))
        vertex_indent = indent + "    "
        for _ in range(rng.randint(*vertices)):
            out.add("%s<vertex>%s</vertex>\n" % (vertex_indent, point(rng)))
        out.add("%s  </vertices>\n%s</polyline>\n" % (indent, indent))


def transform_open(rng, out, indent, with_scale=False):
    """Opens a transform element and returns its closing tag."""
    kind = rng.random()
    if with_scale and kind < 0.15:
        out.add('%s<scaleTransform type="%s" extents="%s">\n' % (indent, rng.choice(SCALE_TYPES), point(rng)))
        return "%s</scaleTransform>\n" % indent
    if kind < 0.4:
        out.add("%s<transform>\n%s  <matrix>\n" % (indent, indent))
        for name, value in (("origin", point(rng)), ("xAxis", "1,0,0"), ("yAxis", "0,1,0"), ("zAxis", "0,0,1")):
            out.add("%s    <%s>%s</%s>\n" % (indent, name, value, name))
        out.add("%s  </matrix>\n" % indent)
        return "%s</transform>\n" % indent
    if kind < 0.7:
        out.add('%s<positionTransform type="%s" offset="%s">\n' % (indent, rng.choice(POSITION_TYPES), point(rng)))
        return "%s</positionTransform>\n" % indent
    out.add('%s<rotateTransform type="%s" zAxis="0,0,1" angle="%.4f">\n'
            % (indent, rng.choice(ORIENTATION_TYPES), rng.uniform(-3.14, 3.14)))
    return "%s</rotateTransform>\n" % indent


def drawing_object(rng, out, serial, depth=0):
    """One top-level graphics element with a few shapes and, sometimes,
    transformed graphics inside it (up to three levels)."""
    indent = "  " * (2 * depth + 1)
    graphics_open(rng, out, indent, serial)
    for _ in range(rng.randint(1, 4)):
        geometry(rng, out, indent + "  ")
    if depth < 3 and rng.random() < 0.3:
        closing = transform_open(rng, out, indent + "  ")
        drawing_object(rng, out, serial * 10 + 1, depth + 1)
        out.add(closing)
    out.add("%s</graphics>\n" % indent)


def document_start(out):
    out.add('<?xml version="1.0" encoding="UTF-8"?>\n<drawable cursor="select">\n')


def geometry_document(size, seed):
    rng = random.Random(seed)
    out = Writer()
    document_start(out)
    serial = 0
    while out.size < size:
        serial += 1
        drawing_object(rng, out, serial)
    out.add("</drawable>\n")
    return out.text()


def detail_number(rng):
    """A coordinate of a detailed drawing: 6 to 9 significant digits, three
    in four of them negative."""
    digits = rng.randint(6, 9)
    integer_digits = rng.randint(1, min(digits, 7))
    value = rng.uniform(10 ** (integer_digits - 1), 10 ** integer_digits)
    text = "%.*f" % (digits - integer_digits, value)
    return "-" + text if rng.random() < 0.75 else text


def detail_vertex(rng, indent):
    """One vertex text: on one line with a space after each comma, or split
    after its commas over lines that end in LF or, one in three, CR LF."""
    x, y, z = detail_number(rng), detail_number(rng), detail_number(rng)
    if rng.random() < 0.5:
        return "%s<vertex>%s, %s, %s</vertex>\n" % (indent, x, y, z)
    eol = "\r\n" if rng.random() < 0.33 else "\n"
    inner = indent + "  "
    return "%s<vertex>%s,%s%s%s,%s%s%s</vertex>\n" % (indent, x, eol, inner, y, eol, inner, z)


def detail_document(size, seed):
    rng = random.Random(seed)
    out = Writer()
    document_start(out)
    serial = 0
    while out.size < size:
        serial += 1
        out.add('  <graphics id="detail:%d" color="#%06X" lineweight="%d">\n'
                % (serial, rng.getrandbits(24), rng.choice([13, 18, 25])))
        for _ in range(rng.randint(1, 3)):
            closed = ' isClosed="true"' if rng.random() < 0.5 else ""
            out.add("    <polyline%s>\n      <vertices>\n" % closed)
            for _ in range(rng.randint(200, 2000)):
                out.add(detail_vertex(rng, "        "))
            out.add("      </vertices>\n    </polyline>\n")
        out.add("  </graphics>\n")
    out.add("</drawable>\n")
    return out.text()


def nested_document(size, seed):
    """Chains of transforms 5 to 20 deep; each level is a "graphics" element
    with a few shapes and the next transform."""
    rng = random.Random(seed)
    out = Writer()
    document_start(out)
    serial = 0
    while out.size < size:
        closings = []
        depth = rng.randint(5, 20)
        for level in range(depth + 1):
            indent = " " * (2 * level + 2)
            serial += 1
            graphics_open(rng, out, indent, serial)
            for _ in range(rng.randint(1, 3)):
                geometry(rng, out, indent + " ", vertices=(3, 12))
            closings.append("%s</graphics>\n" % indent)
            if level < depth:
                closings.append(transform_open(rng, out, indent + " ", with_scale=True))
        out.add("".join(reversed(closings)))
    out.add("</drawable>\n")
    return out.text()


def deep_document(size, seed):
    rng = random.Random(seed)
    out = Writer()
    document_start(out)
    serial = 0
    while out.size < size:
        for level in range(DEEP_LEVELS):
            serial += 1
            out.add('<graphics id="d:%d" color="#%06X">' % (serial, rng.getrandbits(24)))
            out.add('<line start="%s" end="%s"/>\n' % (point(rng), point(rng)))
        out.add("</graphics>" * DEEP_LEVELS + "\n")
    out.add("</drawable>\n")
    return out.text()


def small_elements_document(size, seed):
    rng = random.Random(seed)
    out = Writer()
    document_start(out)
    out.add("<graphics>\n")
    while out.size < size:
        out.add('<line start="%d,%d,0" end="%d,%d,0"/>\n'
                % (rng.randint(0, 99), rng.randint(0, 99), rng.randint(0, 99), rng.randint(0, 99)))
    out.add("</graphics>\n</drawable>\n")
    return out.text()


# One element of this many, on average, gets a fault in the faulty document.
FAULT_EVERY = 10


def fault(rng, line):
    """The line (one element) with one fault of a kind that suits it, or as
    it is when no fault suits it."""
    if "<vertex>" in line:
        return re.sub(r"<vertex>([^,]*),([^,]*),[^<]*</vertex>", r"<vertex>\1,\2</vertex>", line)
    if "<line " in line:
        if rng.random() < 0.5:
            return re.sub(r' end="[^"]*"', "", line)
        return line.replace("<line ", "<lien ")
    if "<circle " in line:
        return re.sub(r'radius="[^"]*"', 'radius="big"', line)
    if "<graphics" in line and "color=" in line:
        return re.sub(r'color="#(.)(.)(.)[^"]*"', r'color="#\1\2\3"', line)
    return line


def faulty_document(size, seed):
    rng = random.Random(seed)
    lines = geometry_document(size, seed).split("\n")
    return "\n".join(fault(rng, line) if rng.randrange(FAULT_EVERY) == 0 else line for line in lines)


# --- PNG files, written by hand with zlib ----------------------------------

def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_file(width, height, color_type, rows, palette=None, alpha=None):
    """rows: the raw scan lines, each already led by its filter byte."""
    header = struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
    if palette is not None:
        data += png_chunk(b"PLTE", palette)
        if alpha is not None:
            data += png_chunk(b"tRNS", alpha)
    data += png_chunk(b"IDAT", zlib.compress(b"".join(rows), 6))
    return data + png_chunk(b"IEND", b"")


def noisy_rows(rng, width, height, channels):
    """A smooth picture with a little noise in the low bits, compressing
    about as well as a rendered symbol or a photograph."""
    quiet = bytes(i & 7 for i in range(256))
    rows = []
    row_bytes = width * channels
    for y in range(height):
        base = bytes(((x * 255 // max(1, row_bytes - 1)) + y) & 0xFF for x in range(row_bytes))
        noise = rng.randbytes(row_bytes).translate(quiet)
        mixed = (int.from_bytes(base, "little") ^ int.from_bytes(noise, "little")).to_bytes(row_bytes, "little")
        rows.append(b"\x01" + mixed)  # "Sub" filter, as encoders pick for such rows
    return rows


def palette_rows(rng, width, height):
    rows = []
    for y in range(height):
        rows.append(b"\x00" + bytes(((x // 8 + y // 8) * 7 + rng.randrange(2)) & 0x3F for x in range(width)))
    return rows


def random_png(rng):
    side = rng.choice([96, 128, 192, 256, 320])
    width, height = side, side + rng.choice([0, 16, 32])
    kind = rng.random()
    if kind < 0.5:
        return width, height, png_file(width, height, 6, noisy_rows(rng, width, height, 4))
    if kind < 0.8:
        return width, height, png_file(width, height, 2, noisy_rows(rng, width, height, 3))
    palette = bytes(rng.getrandbits(8) for _ in range(64 * 3))
    alpha = bytes(rng.choice([0, 128, 255, 255]) for _ in range(64))
    return width, height, png_file(width, height, 3, palette_rows(rng, width, height), palette, alpha)


def base64_lines(data):
    """Base64 in lines of 72 characters, as the library's encoder writes it."""
    import base64
    text = base64.b64encode(data).decode("ascii")
    return "\n".join(text[i:i + 72] for i in range(0, len(text), 72)) + "\n"


def image_document(count, seed):
    rng = random.Random(seed)
    out = Writer()
    document_start(out)
    files = []
    for serial in range(1, count + 1):
        width, height, png = random_png(rng)
        files.append(png)
        out.add('  <graphics id="img:%d" color="#%06X">\n' % (serial, rng.getrandbits(24)))
        out.add('    <line start="%s" end="%s"/>\n' % (point(rng), point(rng)))
        out.add('    <image position="%s" uDir="1,0,0" vDir="0,1,0" srcWidth="%d" srcHeight="%d" '
                'xOffset="50" yOffset="50">\n' % (point(rng), width, height))
        out.add(base64_lines(png))
        out.add("    </image>\n  </graphics>\n")
    out.add("</drawable>\n")
    return out.text(), files


def write(path, data):
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode, **({} if mode == "wb" else {"encoding": "utf-8", "newline": "\n"})) as f:
        f.write(data)


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    directory = argv[1]
    smoke = "--smoke" in argv[2:]
    os.makedirs(directory, exist_ok=True)

    # The smoke run keeps the names, so that the benchmarks find their
    # files, with contents of a few kilobytes.
    def size(full):
        return 20 * 1000 if smoke else full

    for style, make, seed in (("geometry", geometry_document, SEED), ("detail", detail_document, SEED + 4),
                              ("nested", nested_document, SEED + 5)):
        for suffix, full in (("1mb", 1 * MB), ("10mb", 10 * MB), ("100mb", 100 * MB)):
            write(os.path.join(directory, "%s-%s.xml" % (style, suffix)), make(size(full), seed))
    for name, full in (("faulty-5mb", 5 * MB), ("faulty-50mb", 50 * MB)):
        write(os.path.join(directory, name + ".xml"), faulty_document(size(full), SEED + 4))
    write(os.path.join(directory, "deep-10mb.xml"), deep_document(size(10 * MB), SEED + 1))
    write(os.path.join(directory, "small-10mb.xml"), small_elements_document(size(10 * MB), SEED + 2))

    text, files = image_document(4 if smoke else 80, SEED + 3)
    write(os.path.join(directory, "images.xml"), text)
    write(os.path.join(directory, "images.pngs"), b"".join(struct.pack("<I", len(f)) + f for f in files))


if __name__ == "__main__":
    main(sys.argv)
