#!/usr/bin/python3
"""Reads a workbook back for the tests and prints it as JSON on standard output.

Before openpyxl reads it, the package is checked strictly: a sound zip archive, every XML part
well formed, every part declared in [Content_Types].xml, every relationship target present.
Any fault is printed on standard error with exit status 2.
Output: {"sheets": [{"name", "cells": {"A1": {"type", "value", "format", "bold"}},
                     "widths": {"A": w}, "levels": {"2": level}, "freeze": "A2", "filter": "A1:C4"}]}
(levels: rows with an outline level above 0; freeze and filter null when absent)
With several paths, a JSON array of those objects, in the order given (one interpreter reads
them all).
"""
import json
import posixpath
import sys
import zipfile
import xml.etree.ElementTree as ET

import openpyxl


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(2)


def check_package(path):
    with zipfile.ZipFile(path) as archive:
        bad = archive.testzip()
        if bad:
            fail(f"damaged member {bad}")
        names = set(archive.namelist())
        parts = {}
        for name in names:
            if name.endswith(".xml") or name.endswith(".rels"):
                try:
                    parts[name] = ET.fromstring(archive.read(name))
                except ET.ParseError as error:
                    fail(f"{name}: {error}")
        types = parts.get("[Content_Types].xml")
        if types is None:
            fail("no [Content_Types].xml")
        ns = "{http://schemas.openxmlformats.org/package/2006/content-types}"
        defaults = {e.get("Extension") for e in types.iter(ns + "Default")}
        overrides = {e.get("PartName").lstrip("/") for e in types.iter(ns + "Override")}
        for name in names:
            if name == "[Content_Types].xml" or name.endswith("/"):
                continue
            if name not in overrides and name.rsplit(".", 1)[-1] not in defaults:
                fail(f"{name}: no content type")
        for override in overrides:
            if override not in names:
                fail(f"content type for a missing part {override}")
        rns = "{http://schemas.openxmlformats.org/package/2006/relationships}"
        for name, root in parts.items():
            if not name.endswith(".rels"):
                continue
            base = posixpath.dirname(posixpath.dirname(name))
            for rel in root.iter(rns + "Relationship"):
                if rel.get("TargetMode") == "External":
                    continue
                target = rel.get("Target")
                full = target.lstrip("/") if target.startswith("/") else \
                    posixpath.normpath(posixpath.join(base, target))
                if full not in names:
                    fail(f"{name}: relationship to a missing part {target}")


def value_of(cell):
    value = cell.value
    if hasattr(value, "isoformat"):
        return value.isoformat()
    return value


def read(path):
    check_package(path)
    book = openpyxl.load_workbook(path)
    sheets = []
    for sheet in book.worksheets:
        cells = {}
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None and cell.number_format == "General":
                    continue
                cells[cell.coordinate] = {"type": cell.data_type, "value": value_of(cell),
                                          "format": cell.number_format,
                                          "bold": bool(cell.font.b)}
        widths = {key: dim.width for key, dim in sheet.column_dimensions.items()
                  if dim.customWidth}
        levels = {str(number): dim.outline_level
                  for number, dim in sheet.row_dimensions.items() if dim.outline_level}
        sheets.append({"name": sheet.title, "cells": cells, "widths": widths, "levels": levels,
                       "freeze": sheet.freeze_panes, "filter": sheet.auto_filter.ref})
    return {"sheets": sheets}


def main():
    books = [read(path) for path in sys.argv[1:]]
    json.dump(books[0] if len(books) == 1 else books, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
