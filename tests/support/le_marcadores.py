#!/usr/bin/python3
"""Reads a PDF's title and bookmarks back for the tests and prints them as JSON.

Output: {"title": text or null, "pages": count,
         "bookmarks": [{"level", "title", "page", "top"}]}
in the bookmarks' order (depth first); page is 0-based, top in points from the page's top edge
(null when the destination gives none). Any failure is printed on standard error with exit
status 2.
"""
import json
import sys

from pypdf import PdfReader


def walk(reader, items, level, out):
    for item in items:
        if isinstance(item, list):
            walk(reader, item, level + 1, out)
            continue
        page = reader.get_destination_page_number(item)
        height = float(reader.pages[page].mediabox.height)
        top = item.top
        out.append({"level": level, "title": item.title, "page": page,
                    "top": None if top is None else height - float(top)})


def main():
    try:
        reader = PdfReader(sys.argv[1])
        bookmarks = []
        walk(reader, reader.outline, 0, bookmarks)
        metadata = reader.metadata
        title = metadata.title if metadata is not None else None
        print(json.dumps({"title": title, "pages": len(reader.pages), "bookmarks": bookmarks}))
    except Exception as error:  # the test shows the reader's message
        print(f"{type(error).__name__}: {error}", file=sys.stderr)
        sys.exit(2)


main()
