"""Prints every cell of every sheet of a workbook as Calc or Excel reads it.

One line per row, "SHEET<TAB>cell<TAB>cell...", each cell "type value": number
(integers without a point), text, time (hh:mm:ss.mmm, also of a time in a
format of elapsed hours), datetime (yyyy-mm-dd
hh:mm:ss.mmm), rounded to the millisecond, as the workbook stores times in
fractions of a day; the sheet's frozen panes first, as "SHEET<TAB>frozen CELL".
"""
import datetime
import sys

import openpyxl


def millisecond(moment):
    whole = moment.replace(microsecond=0)
    return whole + datetime.timedelta(milliseconds=round(moment.microsecond / 1000))


def text(cell):
    value = cell.value
    if isinstance(value, datetime.datetime):
        return "datetime " + millisecond(value).strftime("%Y-%m-%d %H:%M:%S.%f")[:-3]
    if isinstance(value, datetime.time):
        moment = millisecond(datetime.datetime.combine(datetime.date(2000, 1, 1), value))
        return "time " + moment.strftime("%H:%M:%S.%f")[:-3]
    if isinstance(value, datetime.timedelta):
        # A time of day in a format of hours that may pass 24.
        moment = millisecond(datetime.datetime(2000, 1, 1) + value)
        return "time " + moment.strftime("%H:%M:%S.%f")[:-3]
    if isinstance(value, bool) or value is None:
        return "other " + repr(value)
    if isinstance(value, (int, float)):
        return "number " + (str(int(value)) if float(value).is_integer() else repr(float(value)))
    return "text " + str(value)


def main(path):
    workbook = openpyxl.load_workbook(path)
    for sheet in workbook.worksheets:
        print(sheet.title + "\tfrozen " + str(sheet.freeze_panes))
        for row in sheet.iter_rows():
            print("\t".join([sheet.title] + [text(cell) for cell in row]))


if __name__ == "__main__":
    main(sys.argv[1])
