#!/usr/bin/env python3
"""Prints every sheet and non-empty cell of a workbook as JSON, read by an independent
reader: xlrd for .xls, openpyxl for .xlsx.

Output: {"sheets": [{"name": ..., "cells": [[row, column, kind, value, number format], ...],
"merged": [...], "heights": {...}, "widths": {...}}]} with rows and columns from 0 and kind
"number", "text", "bool", "formula", "blank" (a formatted empty cell, .xls only) or "other"."""
import json
import sys


def read_xls(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    sheets = []
    for sheet in book.sheets():
        cells = []
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                kind = {xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_BLANK: "blank",
                        xlrd.XL_CELL_BOOLEAN: "bool"}.get(cell.ctype, "other")
                value = cell.value
                fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
                cells.append([r, c, kind, value, fmt])
        heights = {str(r): info.height for r, info in sheet.rowinfo_map.items() if info.height_mismatch}
        widths = {str(c): info.width for c, info in sheet.colinfo_map.items()}
        sheets.append({"name": sheet.name, "cells": cells, "merged": sorted(sheet.merged_cells),
                       "heights": heights, "widths": widths})
    return sheets


def read_xlsx(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    sheets = []
    for sheet in book.worksheets:
        cells = []
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                value = cell.value
                if isinstance(value, bool):
                    kind = "bool"
                elif isinstance(value, (int, float)):
                    kind, value = "number", float(value)
                elif isinstance(value, str) and cell.data_type == "f":
                    kind = "formula"
                elif isinstance(value, str):
                    kind = "text"
                else:
                    kind, value = "other", str(value)
                cells.append([cell.row - 1, cell.column - 1, kind, value, cell.number_format])
        heights = {str(r - 1): d.height for r, d in sheet.row_dimensions.items() if d.height}
        widths = {k: d.width for k, d in sheet.column_dimensions.items() if d.customWidth}
        sheets.append({"name": sheet.title, "cells": cells, "merged": sorted(str(m) for m in sheet.merged_cells.ranges),
                       "heights": heights, "widths": widths})
    return sheets


def main():
    path = sys.argv[1]
    sheets = read_xls(path) if path.lower().endswith(".xls") else read_xlsx(path)
    json.dump({"sheets": sheets}, sys.stdout)


if __name__ == "__main__":
    main()
