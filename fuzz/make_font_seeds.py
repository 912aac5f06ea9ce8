#!/usr/bin/env python3
"""Writes the seeds of the font harness: DejaVu fonts cut down to the glyphs the harness asks
for (printable ASCII and the seed texts), each behind the harness's options byte and a text.

Only the glyphs that a seed asks for are kept, renumbered, with their metrics, character map
entries and kerning pairs; the tables that only shaping and printing read (GSUB, GPOS, post,
name ...) are left out. FreeType still opens the font, and the fuzzer mutates a few kilobytes
in place of most of a megabyte, many times faster.

make_font_seeds.py <seed folder>
"""
import os
import struct
import sys

DEJAVU = "/usr/share/fonts/truetype/dejavu/"

# name: (options byte, text, font). Options: bit 0 an RGB atlas, bits 1-2 the outline type,
# bits 3-7 the pixel size.
SEEDS = {
    "filled": (0x40, "AV Hi", "DejaVuSans.ttf"),
    "lcd_accents": (0x31, "caf\u00e9 \u20ac", "DejaVuSans.ttf"),
    "stroked": (0x22, "WAV To", "DejaVuSans.ttf"),
    "inner_border": (0x56, "Og", "DejaVuSansMono.ttf"),
}

KEPT_TABLES = {b"head", b"hhea", b"maxp", b"cmap", b"hmtx", b"loca", b"glyf", b"kern", b"OS/2",
               b"cvt ", b"fpgm", b"prep", b"gasp"}


def read_tables(font):
    count = struct.unpack_from(">H", font, 4)[0]
    tables = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack_from(">4sIII", font, 12 + 16 * i)
        tables[tag] = font[offset:offset + length]
    return tables


def glyph_of(cmap, codepoint):
    """The glyph index of a BMP code point in the Windows Unicode (format 4) subtable."""
    count = struct.unpack_from(">H", cmap, 2)[0]
    for i in range(count):
        platform, encoding, offset = struct.unpack_from(">HHI", cmap, 4 + 8 * i)
        if (platform, encoding) == (3, 1) and struct.unpack_from(">H", cmap, offset)[0] == 4:
            return format4_lookup(cmap, offset, codepoint)
    raise SystemExit("no Windows Unicode character map")


def format4_lookup(cmap, table, codepoint):
    segments = struct.unpack_from(">H", cmap, table + 6)[0] // 2
    ends = table + 14
    starts = ends + 2 * segments + 2
    deltas = starts + 2 * segments
    range_offsets = deltas + 2 * segments
    for s in range(segments):
        end, start = (struct.unpack_from(">H", cmap, a + 2 * s)[0] for a in (ends, starts))
        if start <= codepoint <= end:
            delta = struct.unpack_from(">h", cmap, deltas + 2 * s)[0]
            range_offset = struct.unpack_from(">H", cmap, range_offsets + 2 * s)[0]
            if range_offset == 0:
                return (codepoint + delta) & 0xFFFF
            at = range_offsets + 2 * s + range_offset + 2 * (codepoint - start)
            glyph = struct.unpack_from(">H", cmap, at)[0]
            return (glyph + delta) & 0xFFFF if glyph else 0
    return 0


def glyph_data(tables):
    """Each glyph's outline bytes, by index."""
    glyphs = struct.unpack_from(">H", tables[b"maxp"], 4)[0]
    long_offsets = struct.unpack_from(">h", tables[b"head"], 50)[0] == 1
    loca = tables[b"loca"]
    if long_offsets:
        offsets = struct.unpack_from(">%dI" % (glyphs + 1), loca)
    else:
        offsets = [2 * o for o in struct.unpack_from(">%dH" % (glyphs + 1), loca)]
    glyf = tables[b"glyf"]
    return [glyf[offsets[i]:offsets[i + 1]] for i in range(glyphs)]


def components(outline):
    """Where a composite glyph names the glyphs it is made of: (byte offset, glyph index)."""
    if len(outline) < 10 or struct.unpack_from(">h", outline, 0)[0] >= 0:
        return []
    found, at = [], 10
    while True:
        flags, glyph = struct.unpack_from(">HH", outline, at)
        found.append((at + 2, glyph))
        at += 4 + (4 if flags & 0x1 else 2)
        at += 2 if flags & 0x8 else 4 if flags & 0x40 else 8 if flags & 0x80 else 0
        if not flags & 0x20:
            return found


def metrics(tables, glyph):
    """(advance, left side bearing) of a glyph in hmtx."""
    full = struct.unpack_from(">H", tables[b"hhea"], 34)[0]
    hmtx = tables[b"hmtx"]
    if glyph < full:
        return struct.unpack_from(">Hh", hmtx, 4 * glyph)
    advance = struct.unpack_from(">H", hmtx, 4 * (full - 1))[0]
    return advance, struct.unpack_from(">h", hmtx, 4 * full + 2 * (glyph - full))[0]


def format4_cmap(characters):
    """A Windows Unicode character map with one segment per (code point, glyph)."""
    codes = sorted(characters) + [0xFFFF]
    deltas = [(characters[c] - c) & 0xFFFF for c in codes[:-1]] + [1]
    count = len(codes)
    search = 2 ** (count.bit_length() - 1)
    body = struct.pack(">HHHH", 2 * count, 2 * search, search.bit_length() - 1, 2 * (count - search))
    body += struct.pack(">%dH" % count, *codes) + b"\0\0" + struct.pack(">%dH" % count, *codes)
    body += struct.pack(">%dH" % count, *deltas) + b"\0\0" * count
    subtable = struct.pack(">HHH", 4, 6 + len(body), 0) + body
    return struct.pack(">HHHHI", 0, 1, 3, 1, 12) + subtable


def kern_pairs(kern, new_index):
    """The first kerning subtable's pairs between kept glyphs, renumbered, as a new table."""
    pair_count = struct.unpack_from(">H", kern, 10)[0]
    pairs = []
    for i in range(pair_count):
        left, right, value = struct.unpack_from(">HHh", kern, 18 + 6 * i)
        if left in new_index and right in new_index:
            pairs.append((new_index[left], new_index[right], value))
    pairs.sort()
    search = 2 ** (max(len(pairs), 1).bit_length() - 1)
    body = struct.pack(">HHHH", len(pairs), 6 * search, search.bit_length() - 1,
                       6 * (len(pairs) - search) if pairs else 0)
    body += b"".join(struct.pack(">HHh", *pair) for pair in pairs)
    return struct.pack(">HHHHH", 0, 1, 0, 6 + len(body), 1) + body


def cut_down(font, texts):
    tables = read_tables(font)
    outlines = glyph_data(tables)
    characters = {ord(c): glyph_of(tables[b"cmap"], ord(c))
                  for c in set("".join(chr(c) for c in range(32, 127)) + "".join(texts))}
    wanted = {0} | set(characters.values())
    pending = list(wanted)
    while pending:
        for _, part in components(outlines[pending.pop()]):
            if part not in wanted:
                wanted.add(part)
                pending.append(part)
    kept = sorted(wanted)
    new_index = {old: new for new, old in enumerate(kept)}

    glyf, offsets, hmtx = b"", [0], b""
    for old in kept:
        outline = bytearray(outlines[old])
        for at, part in components(outline):
            struct.pack_into(">H", outline, at, new_index[part])
        glyf += bytes(outline) + b"\0" * (-len(outline) % 4)
        offsets.append(len(glyf))
        hmtx += struct.pack(">Hh", *metrics(tables, old))
    tables[b"glyf"] = glyf
    tables[b"loca"] = struct.pack(">%dI" % len(offsets), *offsets)
    tables[b"hmtx"] = hmtx
    tables[b"cmap"] = format4_cmap({c: new_index[g] for c, g in characters.items()})
    if b"kern" in tables:
        tables[b"kern"] = kern_pairs(tables[b"kern"], new_index)
    for tag, offset, value in ((b"head", 50, 1), (b"hhea", 34, len(kept)), (b"maxp", 4, len(kept))):
        table = bytearray(tables[tag])
        struct.pack_into(">H", table, offset, value)
        tables[tag] = bytes(table)
    return write_font({tag: data for tag, data in tables.items() if tag in KEPT_TABLES})


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def write_font(tables):
    tags = sorted(tables)
    power = 1
    while power * 2 <= len(tags):
        power *= 2
    out = struct.pack(">IHHHH", 0x00010000, len(tags), power * 16, power.bit_length() - 1,
                      len(tags) * 16 - power * 16)
    offset = len(out) + 16 * len(tags)
    body = b""
    for tag in tags:
        data = tables[tag]
        out += struct.pack(">4sIII", tag, checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return out + body


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    fonts = {}
    for name, (options, text, font_name) in SEEDS.items():
        if font_name not in fonts:
            with open(DEJAVU + font_name, "rb") as file:
                texts = [seed[1] for seed in SEEDS.values() if seed[2] == font_name]
                fonts[font_name] = cut_down(file.read(), texts)
        encoded = text.encode("utf-8")
        with open(os.path.join(folder, name), "wb") as seed:
            seed.write(bytes([options, len(encoded)]) + encoded + fonts[font_name])


if __name__ == "__main__":
    main()
