#!/usr/bin/env python3
"""Writes plugins/gpumon/gpu_db_tables.cpp, the GPU monitor's built-in database of graphics
chips, from Debian's PCI id list (package pci.ids).

Run once by hand when the list or the rows below change; the output is committed, so the build
needs neither this script nor the list. Usage: gen_gpu_db.py [pci.ids] [output]

What the list gives and what it does not:
- ids and names come from the list. A device line "GP104 [GeForce GTX 1080]" names the chip
  (the codename) and, in brackets, the product (the adapter name, after the vendor's name).
- the list has no unit counts: outside the fixed rows below they are 0, which the GPU record
  reads as "no value"; the generation number, which nothing reads, is all ones (not given).
- AMD boards that share a device id become one record per subsystem line of the list, keyed by
  the subsystem text (subsystem device id, then subsystem vendor id, eight hex digits), for the
  device ids the lookup tells apart by subsystem.

The sizes of the tables belong to the database's definition. The list names more products than
a table holds: the fixed rows and the AMD boards are always kept, and the other products fill the
rest, highest device id first (NVIDIA numbers its chips in order, so these are its newest),
after those a table's pattern puts last (older AMD lines, Intel names without a model number).
The fifth table, other vendors' products without device ids, is a chosen list.
"""

import re
import sys
from pathlib import Path

PCI_IDS = Path("/usr/share/misc/pci.ids")
OUTPUT = Path(__file__).resolve().parent.parent / "plugins/gpumon/gpu_db_tables.cpp"

NOT_GIVEN = 0xFFFFFFFF
NO_DEVICE_ID = 0xFFFFFFFFFFFFFFFF


class Record:
    def __init__(self, device_id, codename, key, name, shaders=0, tmus=0, rops=0, tdp=0):
        self.device_id = device_id
        self.codename = codename
        self.key = key
        self.name = name
        self.shaders = shaders
        self.tmus = tmus
        self.rops = rops
        self.tdp = tdp


# ---- Rows whose values are fixed: (device id, codename, key, name, shaders, TMUs, ROPs, TDP) ----
# They replace what the list says of their device; the codename of a fixed row is also given to
# the device's other records, so that one chip has one codename.
FIXED_ROWS = {
    "nvidia": [
        (0x0090, "G70", "7800 GTX", "NVIDIA GeForce 7800 GTX", 0, 24, 16, 81),
        (0x1B80, "GP104", "GTX 1080", "NVIDIA GeForce GTX 1080", 2560, 160, 64, 180),
        (0x1D81, " GV100-400", "TITAN V", "NVIDIA TITAN V", 5120, 320, 128, 250),
    ],
    "amd": [
        # The first 0x67DF record: what a plain lookup returns for every board of the chip.
        (0x67DF, "Polaris 10", "840E103C", "AMD Radeon RX 580", 2304, 144, 32, 185),
        (0x67DF, "Polaris 10", "10061028", "AMD Radeon RX 470", 0, 0, 0, 0),
        (0x67DF, "Polaris 10", "C4", "AMD Radeon RX 480", 2304, 144, 32, 150),
        (0x6798, "Tahiti(GCN1.0)", "", "AMD Radeon HD 7970", 2048, 128, 32, 250),
    ],
    "intel": [
        (0x0162, "IvyBridge(GT2)", "", "Intel HD Graphics 4000 (D)", 16, 2, NOT_GIVEN, 77),
    ],
    "s3": [
        (0x9042, "Chrome 440/430", "Chrome 440/430", "S3 Graphics Chrome 430/440 Series",
         64, 16, 4, 0),
    ],
}

# AMD device ids whose boards the identifier lookup tells apart by subsystem text; their records
# are keyed. 0x67DF has no default record: every board of it carries a key.
AMD_SUBSYSTEM_KEYED = [
    0x67DF, 0x67EF,
    0x6900, 0x6939, 0x6811, 0x6810, 0x67B0, 0x6611, 0x665F,
    0x6798, 0x679A, 0x6818, 0x6819, 0x665D, 0x665C, 0x6658,
]
AMD_WITHOUT_DEFAULT = {0x67DF}
# Told apart by revision only, which the list does not give: a default record each.
AMD_REVISION_KEYED = [0x7300, 0x67B1, 0x687F, 0x67E8]

# ---- The four tables searched by device id ----
# (table, PCI vendor, size before the terminator, vendor name for the adapter name,
#  pattern a product must match, whether a line without brackets is a product,
#  pattern of the products that come last when the table is short of room)
VENDOR_TABLES = [
    ("nvidia", "10de", 594, "NVIDIA", r"GeForce|TITAN|Quadro|Tesla|NVS|GRID|RTX", False, None),
    # AMD's device ids do not follow its product years: the lines before the HD 5000 series
    # come last.
    ("amd", "1002", 566, "AMD",
     r"Radeon|FirePro|FireGL|FireMV|FireStream|Instinct|Rage|Mobility|All-In-Wonder", False,
     r"Mobility|FireGL|FireMV|Rage|All-In-Wonder|Radeon (X\d|\d{4}\b|IGP|Xpress|HD [234]\d{3})"),
    ("s3", "5333", 22, "S3 Graphics", r"ViRGE|Trio|Savage|Chrome|Vision|Aurora|Graphics", True,
     None),
    # Names without a model number come last.
    ("intel", "8086", 77, "Intel", r"Graphics|Iris|Arc\b|GMA|UHD", False,
     r"^(UHD|Iris Xe) Graphics$"),
]

# ---- The fifth table: other vendors' products, without device ids (no lookup finds them) ----
OTHER_SIZE = 32
OTHER_PRODUCTS = [
    ("1039", "SiS", ["0200", "0300", "0315", "0330", "5315", "6300", "6325", "6330"]),
    ("18ca", "XGI", ["0020", "0021", "0027", "0040", "0047"]),
    ("102b", "Matrox", ["0519", "051b", "0521", "0525", "0528", "1001", "2527", "2537"]),
    ("121a", "3dfx", ["0001", "0002", "0003", "0005", "0009"]),
    ("1106", "VIA", ["3122", "7205", "3118", "3230", "3371", "7122"]),
]


# ---- Reading the list ----

def read_pci_ids(path):
    """{vendor: {device: (text, [(subvendor, subdevice, text)])}} in the list's order, and the
    list's version."""
    vendors = {}
    version = "unknown"
    vendor = device = None
    for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
        if line.startswith("#"):
            found = re.match(r"#\s*Version:\s*(\S+)", line)
            if found:
                version = found.group(1)
            continue
        if not line.strip():
            continue
        if line.startswith("C "):
            break  # device classes follow the vendors
        if line.startswith("\t\t"):
            if device is not None:
                sub_vendor, sub_device, text = line.strip().split(None, 2)
                vendors[vendor][device][1].append((sub_vendor.lower(), sub_device.lower(), text))
            continue
        if line.startswith("\t"):
            device, text = line.strip().split(None, 1)
            device = device.lower()
            vendors[vendor][device] = (text, [])
            continue
        vendor = line.split(None, 1)[0].lower()
        device = None
        vendors[vendor] = {}
    return vendors, version


def split_chip_and_product(text, plain_is_product):
    """("GP104", "GeForce GTX 1080") for "GP104 [GeForce GTX 1080]"; text after the brackets
    stays with the product ("Vision 868 VRAM vers 0"). A line without brackets is its own chip
    and product where the vendor names products that way, else (None, None)."""
    found = re.match(r"^([^\[]*)\[([^\]]*)\](.*)$", text)
    if found:
        chip = found.group(1).strip()
        product = (found.group(2) + found.group(3)).strip()
        return chip, product
    if plain_is_product:
        return text.strip(), text.strip()
    return None, None


def is_product(text, product, pattern):
    """A graphics product of the vendor, not the sound or second display function of a card
    ("Baffin HDMI/DP Audio [Radeon RX 550]", "R300 [Radeon 9700 PRO] (Secondary)")."""
    if product is None or not re.search(pattern, product):
        return False
    return not re.search(r"Audio|\(Secondary\)", text)


def product_name(vendor_name, product):
    return product if product.startswith(vendor_name + " ") else vendor_name + " " + product


def short_model(table, product):
    """The key of a record outside AMD's keyed boards: NVIDIA and S3 keep a short model name."""
    if table == "nvidia":
        return product[len("GeForce "):] if product.startswith("GeForce ") else product
    if table == "s3":
        return product
    return ""


# ---- Building the tables ----

def fixed_records(table):
    return [Record(*row) for row in FIXED_ROWS.get(table, [])]


def amd_board_records(device_id, codename, subsystems, fixed):
    """The keyed boards of one AMD device: fixed subsystem rows, the list's boards, fixed
    revision rows, then the default record. Subsystem keys come first so that a board the list
    names is found by its subsystem before a revision row catches it."""
    fixed_keys = {row.key for row in fixed}
    by_subsystem = [row for row in fixed if len(row.key) == 8]
    by_revision = [row for row in fixed if len(row.key) == 2]
    defaults = [row for row in fixed if not row.key]
    boards = []
    for sub_vendor, sub_device, text in subsystems:
        key = (sub_device + sub_vendor).upper()
        if key in fixed_keys:
            continue
        # "Tahiti XT2 [Radeon HD 7970 GHz Edition]" names a product in brackets, "Radeon RX 480
        # [Red Dragon]" a board's brand.
        _, product = split_chip_and_product(text, True)
        if not re.search(r"Radeon|FirePro", product):
            product = text
        boards.append(Record(device_id, codename, key, product_name("AMD", product)))
    return by_subsystem + boards + by_revision + defaults


def vendor_table(vendors, table, vendor, size, vendor_name, pattern, plain_is_product, last):
    devices = vendors[vendor]
    fixed = fixed_records(table)
    fixed_by_device = {}
    for row in fixed:
        fixed_by_device.setdefault(row.device_id, []).append(row)

    required = {}   # device id -> records, always kept
    optional = {}   # device id -> (record, product), kept while there is room
    for device, (text, subsystems) in devices.items():
        device_id = int(device, 16)
        chip, product = split_chip_and_product(text, plain_is_product)
        known = device_id in fixed_by_device
        keyed = table == "amd" and device_id in AMD_SUBSYSTEM_KEYED + AMD_REVISION_KEYED
        if not known and not keyed and not is_product(text, product, pattern):
            continue
        codename = fixed_by_device[device_id][0].codename if known else chip
        if keyed:
            fixed_rows = fixed_by_device.get(device_id, [])
            if not any(not row.key for row in fixed_rows) and device_id not in AMD_WITHOUT_DEFAULT:
                fixed_rows = fixed_rows + [Record(device_id, codename, "",
                                                  product_name(vendor_name, product or text))]
            listed = subsystems if device_id in AMD_SUBSYSTEM_KEYED else []
            required[device_id] = amd_board_records(device_id, codename, listed, fixed_rows)
        elif known:
            required[device_id] = fixed_by_device[device_id]
        else:
            optional[device_id] = (Record(device_id, chip, short_model(table, product),
                                          product_name(vendor_name, product)), product)
    for device_id, rows in fixed_by_device.items():
        required.setdefault(device_id, rows)  # fixed rows the list does not name

    room = size - sum(len(rows) for rows in required.values())
    if room < 0 or room > len(optional):
        raise SystemExit("%s: %d required records and %d products cannot fill %d"
                         % (table, size - room, len(optional), size))

    def rank(device_id):
        comes_last = last is not None and re.search(last, optional[device_id][1]) is not None
        return (comes_last, -device_id)

    kept = dict(required)
    for device_id in sorted(optional, key=rank)[:room]:
        kept[device_id] = [optional[device_id][0]]
    return [row for device_id in sorted(kept) for row in kept[device_id]]


def other_table(vendors):
    records = []
    for vendor, vendor_name, devices in OTHER_PRODUCTS:
        for device in devices:
            chip, product = split_chip_and_product(vendors[vendor][device][0], True)
            key = product if product != chip else ""
            records.append(Record(NO_DEVICE_ID, chip, key, product_name(vendor_name, product)))
    if len(records) != OTHER_SIZE:
        raise SystemExit("other vendors: %d records, %d wanted" % (len(records), OTHER_SIZE))
    return records


def check_amd_boards(records):
    """The identifier lookup walks a device's keyed records in order and also takes a record
    whose key starts with the board's revision: no earlier key of the device may start with a
    fixed revision row's key, or that row is never reached."""
    for index, row in enumerate(records):
        if len(row.key) != 2:
            continue
        for earlier in records[:index]:
            if earlier.device_id == row.device_id and earlier.key.startswith(row.key):
                raise SystemExit("AMD %04X: key %s hides revision row %s"
                                 % (row.device_id, earlier.key, row.key))


# ---- Writing C++ ----

def c_text(text):
    out = []
    for byte in text.encode("utf-8"):
        char = chr(byte)
        if char in '"\\':
            out.append("\\" + char)
        elif 0x20 <= byte < 0x7F:
            out.append(char)
        else:
            out.append("\\%03o" % byte)  # octal: a following hex digit cannot join it
    return '"' + "".join(out) + '"'


def c_count(value):
    return "kGpuDbNotGiven" if value == NOT_GIVEN else str(value)


def c_record(row):
    device = "kGpuDbNoDeviceId" if row.device_id == NO_DEVICE_ID else "0x%04X" % row.device_id
    return ("    {%s, 0, %s, %s, %s, kGpuDbNotGiven, %s, 0, 0, %s, %s, %s, 0},"
            % (device, c_text(row.codename), c_text(row.key), c_text(row.name),
               c_count(row.shaders), c_count(row.tmus), c_count(row.rops), c_count(row.tdp)))


ARRAY_NAMES = {
    "nvidia": "kGpuDbNvidiaRecords",
    "amd": "kGpuDbAmdRecords",
    "s3": "kGpuDbS3Records",
    "intel": "kGpuDbIntelRecords",
    "other": "kGpuDbOtherRecords",
}


def write_tables(tables, version, output):
    lines = [
        "// Generated by scripts/gen_gpu_db.py from the PCI id list of version %s (Debian's"
        % version,
        "// pci.ids): edit the script and run it again. Fields: device id, reserved, codename,",
        "// variant key, adapter name, generation, unified shaders, two unread counts, texture",
        "// units, ROPs, TDP in watts, reserved. Each table ends with its all-zero record.",
        "#include <iterator>",
        "",
        '#include "plugins/gpumon/gpu_db.h"',
        "",
        "namespace vyk {",
        "namespace {",
        "",
    ]
    for table, records in tables:
        lines.append("const GpuDbRecord %s[] = {" % ARRAY_NAMES[table])
        lines.extend(c_record(row) for row in records)
        lines.append("    {},")
        lines.append("};")
        lines.append("static_assert(std::size(%s) == %d, \"%s records and the terminator\");"
                     % (ARRAY_NAMES[table], len(records) + 1, table))
        lines.append("")
    lines += [
        "}  // namespace",
        "",
        "GpuDbTable GpuDb::gpu_db_table(uint64_t vendor) {",
        "    switch (vendor) {",
    ]
    for table, vendor in (("nvidia", "kPciVendorNvidia"), ("amd", "kPciVendorAmd"),
                          ("s3", "kPciVendorS3"), ("intel", "kPciVendorIntel")):
        lines.append("        case %s:" % vendor)
        lines.append("            return {%s, std::size(%s)};" % (ARRAY_NAMES[table],
                                                                  ARRAY_NAMES[table]))
    lines += [
        "        default:",
        "            return {kGpuDbOtherRecords, std::size(kGpuDbOtherRecords)};",
        "    }",
        "}",
        "",
        "}  // namespace vyk",
        "",
    ]
    output.write_text("\n".join(lines), encoding="ascii")


def main():
    source = Path(sys.argv[1]) if len(sys.argv) > 1 else PCI_IDS
    output = Path(sys.argv[2]) if len(sys.argv) > 2 else OUTPUT
    vendors, version = read_pci_ids(source)
    tables = [(table, vendor_table(vendors, table, *rest)) for table, *rest in VENDOR_TABLES]
    check_amd_boards(dict(tables)["amd"])
    tables.append(("other", other_table(vendors)))
    write_tables(tables, version, output)
    total = sum(len(records) for _, records in tables)
    print("%s: %d records and %d terminators" % (output, total, len(tables)))


if __name__ == "__main__":
    main()
