/*
 * Exports a worksheet block to an .xlsx file through libxlsxwriter. WriteWorkbook picks the block,
 * then, inside the safe-write callback, builds a WorkbookWriter on the temporary file and fills a
 * "Data" sheet and, when names or descriptions are wanted, a "Descriptions" sheet. WorkbookWriter
 * keeps only the first error and skips every later write, so callers check ok() rather than each
 * call. It adds one number format per decimal count and reuses it.
 */
#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "common/SafeWrite.h"
#include "worksheet/CellText.h"
#include "worksheet/Worksheet.h"
#include "worksheet/xlsx/Xlsx.h"

namespace amx {
namespace {

class WorkbookWriter {
public:
    explicit WorkbookWriter(const std::string& path) {
        lxw_workbook_options options{};
        // In constant-memory mode rows are flushed as they are written, so each sheet must be
        // filled in increasing row order, which the loops below keep.
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE;
        wb_ = workbook_new_opt(path.c_str(), &options);
    }
    // Runs workbook_close only if Close was not called, since Close clears wb_.
    ~WorkbookWriter() {
        if (wb_) workbook_close(wb_);
    }
    bool ok() const { return wb_ && error_.empty(); }
    const std::string& error() const { return error_; }
    lxw_worksheet* AddSheet(const char* name) { return wb_ ? workbook_add_worksheet(wb_, name) : nullptr; }

    void Text(lxw_worksheet* ws, int row, int col, std::string_view text) {
        // After a first error every write is skipped; empty text leaves the cell blank.
        if (!error_.empty() || text.empty()) return;
        const std::string t(text);
        const lxw_error e = worksheet_write_string(ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                                                   t.c_str(), nullptr);
        if (e == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
            error_ = XlsxCellTooLongText;
        else if (e != LXW_NO_ERROR)
            error_ = lxw_strerror(e);
    }
    void Cell(lxw_worksheet* ws, int row, int col, std::string_view text) {
        // A cell that reads back as the same text is a number in the
        // workbook (with a fixed-decimals format when it has trailing zeros).
        const PlainNumber plan = PlainNumberOfCell(text);
        // Cells that are not plain numbers go out as strings.
        if (!plan.number) return Text(ws, row, col, text);
        if (!error_.empty()) return;
        const lxw_error e = worksheet_write_number(ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                                                   plan.value, plan.decimals < 0 ? nullptr : Format(plan.decimals));
        if (e != LXW_NO_ERROR) error_ = lxw_strerror(e);
    }
    bool Close() {
        if (!wb_) return false;
        const lxw_error e = workbook_close(wb_);
        wb_ = nullptr;
        // A close error is kept only if no earlier error was recorded.
        if (e != LXW_NO_ERROR && error_.empty()) error_ = lxw_strerror(e);
        return error_.empty();
    }

private:
    // Builds the format code from the count: 0 gives "0", 2 gives "0.00". The map ensures each
    // count adds one format to the workbook.
    lxw_format* Format(int decimals) {
        auto it = formats_.find(decimals);
        if (it != formats_.end()) return it->second;
        lxw_format* f = workbook_add_format(wb_);
        format_set_num_format(f, decimals == 0 ? "0" : ("0." + std::string(static_cast<std::size_t>(decimals), '0')).c_str());
        formats_[decimals] = f;
        return f;
    }

    lxw_workbook* wb_ = nullptr;
    std::map<int, lxw_format*> formats_;
    std::string error_;
};

}  // namespace

bool WriteWorkbook(const Worksheet& ws, const std::string& fileName, bool namesWanted, bool selectionOnly,
                   bool descriptionsWanted, const CellBlock& selection, std::string& error) {
    const CellBlock block = SavedBlock(ws, selectionOnly, selection);
    // libxlsxwriter writes only to a file name: the temporary one of the safe
    // write, which then replaces the target.
    auto write = [&](const std::string& temp) {
        bool ok = false;
        WorkbookWriter out(temp);
        lxw_worksheet* data = out.AddSheet("Data");
        lxw_worksheet* desc = (namesWanted || descriptionsWanted) ? out.AddSheet("Descriptions") : nullptr;
        // Writing starts only if every sheet needed was created; otherwise ok stays false, but
        // Close still runs below.
        if (data && (desc || !(namesWanted || descriptionsWanted))) {
            int row = 0;
            if (namesWanted) {
                for (int c = block.left; c <= block.right; ++c) out.Text(data, 0, c - block.left, ws.ColumnName(c));
                row = 1;
            }
            // The out.ok() check stops the row loop after the first failed row instead of scanning
            // the rest of the block.
            for (int r = block.top; r <= block.bottom && out.ok(); ++r, ++row)
                for (int c = block.left; c <= block.right; ++c) {
                    const std::string_view cell = ws.CellView(c, r);
                    if (!cell.empty()) out.Cell(data, row, c - block.left, cell);
                }
            if (desc) {
                // "Column" heads the names (the reader's sign that row 1 of
                // the data holds names), then one row per description.
                int drow = 0;
                if (namesWanted) {
                    out.Text(desc, 0, 0, "Column");
                    for (int c = block.left; c <= block.right; ++c)
                        out.Text(desc, 0, c - block.left + 1, ws.ColumnName(c));
                    drow = 1;
                }
                if (descriptionsWanted)
                    for (int d = 1; d <= Worksheet::DescriptionRows; ++d, ++drow) {
                        out.Text(desc, drow, 0, DescriptionHeader(d));
                        for (int c = block.left; c <= block.right; ++c)
                            out.Text(desc, drow, c - block.left + 1, ws.Description(d, c));
                    }
            }
            ok = out.ok();
        }
        // Close runs even after a failure so the temporary file is finished, and both must succeed
        // for ok to hold.
        ok = out.Close() && ok;
        error = out.error();
        return ok;
    };
    // Success only when the safe write reports the target was replaced.
    return SafeWriteFileVia(fileName, write) == SafeWriteResult::Written;
}

}  // namespace amx
