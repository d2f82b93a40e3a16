#!/usr/bin/env python3
"""Makes the merge fixtures: a workbook with the sheets "Data" and "Sheet1" (or, with
--no-sheet1, "Data" and "Notes"), cells inside and outside the block the export replaces,
a number format on a replaced cell, styled blank cells across the block's right edge, a
formula, merged cells, a row height and a column width outside the block. xlwt writes
.xls, openpyxl writes .xlsx.

usage: make_workbook.py PATH [--no-sheet1]"""
import sys

# (sheet, row, column, value): A1 and B3 lie inside the block of a 3-row export, W1 (column
# 22) and A10 outside it.
CELLS = [
    ("Data", 0, 0, "kept text"), ("Data", 4, 2, 12.5),
    ("Sheet1", 0, 0, "old heading"), ("Sheet1", 2, 1, 99.0),
    ("Sheet1", 0, 22, "beside the block"), ("Sheet1", 9, 0, 42.0), ("Sheet1", 1, 25, "far right"),
]


def main():
    path = sys.argv[1]
    second = "Notes" if "--no-sheet1" in sys.argv else "Sheet1"
    cells = [(second if s == "Sheet1" else s, r, c, v) for s, r, c, v in CELLS]
    if path.lower().endswith(".xls"):
        import xlwt
        book = xlwt.Workbook()
        sheets = {name: book.add_sheet(name) for name in ("Data", second)}
        money = xlwt.easyxf(num_format_str="0.000")
        for s, r, c, v in cells:
            if (s, r, c) == (second, 2, 1):
                sheets[s].write(r, c, v, money)
            else:
                sheets[s].write(r, c, v)
        sheet = sheets[second]
        boxed = xlwt.easyxf("borders: left thin, right thin")
        for c in range(19, 25):  # blanks on both sides of column V
            sheet.write(1, c, None, boxed)
        sheet.write(19, 25, xlwt.Formula("A10*2"))
        sheet.write_merge(12, 13, 3, 5, "merged")
        sheet.row(15).height_mismatch = True
        sheet.row(15).height = 600
        sheet.col(24).width = 5000
        book.save(path)
    else:
        import openpyxl
        book = openpyxl.Workbook()
        book.active.title = "Data"
        book.create_sheet(second)
        for s, r, c, v in cells:
            cell = book[s].cell(row=r + 1, column=c + 1, value=v)
            if (s, r, c) == (second, 2, 1):
                cell.number_format = "0.000"
        sheet = book[second]
        sheet["Z20"] = "=SUM(A10:A11)"
        sheet.merge_cells("D13:F14")
        sheet["D13"] = "merged"
        sheet.row_dimensions[16].height = 30
        sheet.column_dimensions["Y"].width = 20
        book.save(path)


if __name__ == "__main__":
    main()
