#!/usr/bin/python3
"""Reads a report workbook back for the command's tests and prints it as JSON.

For each sheet: its name, the frozen cell, the autofilter range and every row with its outline
level, its values (dates as ISO text, cached values of formulas) and number formats.
"""
import json
import sys

import openpyxl


def value_of(cell):
    value = cell.value
    if hasattr(value, "isoformat"):
        return value.isoformat()
    return value


def main():
    book = openpyxl.load_workbook(sys.argv[1], data_only=True)
    sheets = []
    for sheet in book.worksheets:
        rows = []
        for row in sheet.iter_rows():
            number = row[0].row
            rows.append({
                "level": sheet.row_dimensions[number].outline_level or 0,
                "values": [value_of(c) for c in row],
                "types": [c.data_type for c in row],
                "formats": [c.number_format for c in row],
            })
        sheets.append({"name": sheet.title, "freeze": sheet.freeze_panes,
                       "filter": sheet.auto_filter.ref, "rows": rows})
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
