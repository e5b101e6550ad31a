/*
 * Exports the record grid to .xlsx through libxlsxwriter, and also a plain one-sheet table.
 * WriteWorkbook splits the records into per-sheet slices and hands a fill callback to
 * WriteWorkbookFile, which opens the workbook on OutputFile's temporary path, closes it, and
 * commits the file only when fill and close both succeed. Inside fill, one SheetWriter creates all
 * cell formats once per workbook and writes each sheet in turn, keeping the first library error
 * and any stop asked for by the progress callback. WorkbookSheetName gives every sheet a name the
 * format accepts.
 */
#include "core/output/xlsxexport.hpp"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include "core/common/cp949.hpp"
#include "core/common/fileio.hpp"
#include "core/common/text.hpp"
#include "core/data/gridformat.hpp"

namespace ondavia {

// A 40-character ASCII title on sheet 2 gets the suffix " (2)" and room 27, so 27 title characters
// plus the suffix make 31.
std::string WorkbookSheetName(std::string_view title, int sheet) {
    const std::string suffix = sheet > 1 ? " (" + std::to_string(sheet) + ")" : std::string();
    const size_t room = kSheetNameMax - suffix.size();
    std::string name;
    size_t chars = 0;
    for (size_t i = 0; i < title.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(title[i]);
        // UTF-8 continuation bytes (10xxxxxx) are not counted, so a kept character keeps all its
        // bytes and the cut falls only between characters.
        const bool lead = (c & 0xC0) != 0x80;
        if (lead && ++chars > room) break;
        // strchr also matches the terminating NUL, hence the c != 0 test; NUL and other control
        // bytes are replaced through the c < 0x20 test instead.
        const bool refused = std::strchr("[]:*?/\\", c) != nullptr && c != 0;
        name.push_back(refused || c < 0x20 ? '_' : static_cast<char>(c));
    }
    if (name.empty()) name = "Sheet";
    if (name.front() == '\'') name.front() = '_';
    if (name.back() == '\'') name.back() = '_';
    // A name Excel keeps for itself.
    if (UpperCp949(name) == "HISTORY") name += '_';
    return name + suffix;
}

namespace {

// Spreadsheet columns: A is the sequence number, B grid column 0, and from C
// on grid columns 2, 3, ...; grid column 1 (the time alone) is not exported.
constexpr int kSheetColumns = kGridColumnCount;  // A .. R
// Title merge, fill, borders and the font stop here (column M).
constexpr int kRightEdge = 13;
constexpr int kHeaderRow = 2;  // 0-based: row 3
constexpr int kFirstRecordRow = 3;

// Column 0 is the sequence number and has no grid column; AlignOf, Write and the caption lookup
// handle it before calling this.
int GridColumnOf(int sheetColumn) { return sheetColumn == 1 ? 0 : sheetColumn; }

// Number formats of rows 4 on, by spreadsheet column (0-based); B and E are text.
const char* NumberFormat(int sheetColumn) {
    // Switched on the 1-based column so the cases read as A = 1 to M = 13; N onward get nullptr
    // and keep the General format.
    switch (sheetColumn + 1) {
        case 1:
            return "###,##0 ";
        case 2:
        case 5:
            return "@";
        case 3:
        case 4:
        case 6:
        case 10:
            return "#,##0 ";
        case 7:
            return "#,###,##0 ";
        case 8:
        case 9:
            return "##0.000000 ";
        case 11:
        case 12:
            return "###0.0 ";
        case 13:
            return "00";
        default:
            return nullptr;
    }
}

// Column A (sequence) is right-aligned and B (the date-time text) centred; the rest follow their
// grid column's alignment.
uint8_t AlignOf(int sheetColumn) {
    if (sheetColumn == 0) return LXW_ALIGN_RIGHT;
    if (sheetColumn == 1) return LXW_ALIGN_CENTER;
    return GridColumnTraitsOf(GridColumnOf(sheetColumn)).align == GridAlign::Right
               ? LXW_ALIGN_RIGHT
               : LXW_ALIGN_CENTER;
}

constexpr const char* kFontName = "돋움체";
// 16777088 as the spreadsheet's BGR colour value: red 128, green 255, blue 255.
constexpr lxw_color_t kHeaderFill = 0x80FFFF;

class SheetWriter {
  public:
    // Formats belong to the workbook, so they are made once here and shared by every sheet that
    // Write fills.
    SheetWriter(lxw_workbook* wb, const GridRows& rows, const WorkbookOptions& options)
        : wb_(wb), rows_(rows), options_(options) {
        title_ = Format(true, 16, LXW_ALIGN_CENTER);
        format_set_bold(title_);
        // row1_ is row 1's row-level format: bold, 16-point and centred, without the font name
        // that title_ carries.
        row1_ = workbook_add_format(wb_);
        format_set_bold(row1_);
        format_set_font_size(row1_, 16);
        format_set_align(row1_, LXW_ALIGN_CENTER);
        row2_ = Format(true, 0, 0);
        header_ = Format(true, 11, LXW_ALIGN_CENTER);
        format_set_bg_color(header_, kHeaderFill);
        format_set_pattern(header_, LXW_PATTERN_SOLID);
        format_set_border(header_, LXW_BORDER_THIN);
        // row3_ serves both as the header row's row format and as the caption format of columns N
        // onward, which get no fill or border.
        row3_ = Format(false, 11, LXW_ALIGN_CENTER);
        for (int c = 0; c < kSheetColumns; ++c) {
            // Columns A to M get the font at 11 points and thin borders; N onward only alignment
            // and number format.
            const bool framed = c < kRightEdge;
            lxw_format* f = Format(framed, framed ? 11 : 0, AlignOf(c));
            if (framed) format_set_border(f, LXW_BORDER_THIN);
            if (const char* number = NumberFormat(c)) format_set_num_format(f, number);
            cell_[c] = f;
        }
    }

    // One sheet with the records [first, end).
    void Write(lxw_worksheet* ws, size_t first, size_t end) {
        ws_ = ws;
        // Column A is fixed at width 7 for the sequence number.
        Check(worksheet_set_column(ws, 0, 0, 7, nullptr));
        for (int c = 1; c < kSheetColumns; ++c) {
            // The grid's minimum width divided by 7, the remainder dropped.
            const int width = GridColumnTraitsOf(GridColumnOf(c)).width / 7;
            Check(worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                       width, nullptr));
        }
        // Row 1 is taller for its 16-point title.
        Check(worksheet_set_row(ws, 0, 21, row1_));
        // The title spans A1:M1, columns 0 to kRightEdge - 1.
        Check(worksheet_merge_range(ws, 0, 0, 0, kRightEdge - 1, options_.title.c_str(), title_));
        for (int c = 0; c < kRightEdge; ++c)
            Check(worksheet_write_blank(ws, 1, static_cast<lxw_col_t>(c), row2_));
        Check(worksheet_set_row(ws, kHeaderRow, LXW_DEF_ROW_HEIGHT, row3_));
        for (int c = 0; c < kSheetColumns; ++c) {
            const char* caption = c == 0 ? "순번" : kGridCaptions[GridColumnOf(c)];
            Check(worksheet_write_string(ws, kHeaderRow, static_cast<lxw_col_t>(c), caption,
                                         c < kRightEdge ? header_ : row3_));
        }
        // In constant-memory mode libxlsxwriter keeps only the current row, so rows are written
        // strictly top to bottom, the records after rows 1 to 3.
        lxw_row_t row = kFirstRecordRow;
        // i is the global record index, so sequence numbers continue across sheets: the second
        // sheet starts at perSheet + 1.
        for (size_t i = first; i < end && ok() && !stopped_; ++i, ++row) {
            WriteRecord(row, i + 1, rows_[i]);
            // The callback gets the count of records written so far, every kExportProgressStep
            // records; returning false stops after the current record.
            if (options_.progress && (i + 1) % kExportProgressStep == 0 &&
                !options_.progress(i + 1))
                stopped_ = true;
        }
        // Leaves A1 as the selected cell.
        worksheet_set_selection(ws, 0, 0, 0, 0);
    }

    bool ok() const { return error_ == LXW_NO_ERROR; }
    lxw_error error() const { return error_; }
    // The progress callback asked to stop.
    bool stopped() const { return stopped_; }

  private:
    lxw_format* Format(bool fontName, double size, uint8_t align) {
        lxw_format* f = workbook_add_format(wb_);
        if (fontName) format_set_font_name(f, kFontName);
        if (size > 0) format_set_font_size(f, size);
        if (align) format_set_align(f, align);
        return f;
    }

    void Check(lxw_error e) {
        // Only the first error is kept; later calls still run but leave it untouched.
        if (e != LXW_NO_ERROR && ok()) error_ = e;
    }

    void Number(lxw_row_t row, int c, double v) {
        Check(worksheet_write_number(ws_, row, static_cast<lxw_col_t>(c), v, cell_[c]));
    }
    // Always a string cell: text from a file never becomes a formula.
    void Text(lxw_row_t row, int c, std::string_view bytes) {
        // Record text is CP949 bytes, while the library takes UTF-8.
        const std::string utf8 = Cp949ToUtf8(bytes);
        Check(worksheet_write_string(ws_, row, static_cast<lxw_col_t>(c), utf8.c_str(), cell_[c]));
    }

    void WriteRecord(lxw_row_t row, size_t sequence, const GridRow& r) {
        char stamp[24];
        Number(row, 0, static_cast<double>(sequence));
        // The stamp goes in as text in column B, whose format is "@", keeping it exactly as
        // WriteDateTimeText wrote it.
        Text(row, 1, std::string_view(stamp, r.WriteDateTimeText(stamp)));
        Number(row, 2, r.speed);
        Number(row, 3, r.rpm);
        // The brake flag becomes the text ON or OFF in column E, also formatted as text.
        Text(row, 4, r.brakeOn ? "ON" : "OFF");
        Number(row, 5, r.km);
        Number(row, 6, r.totKm);
        Number(row, 7, r.gpsX);
        Number(row, 8, r.gpsY);
        Number(row, 9, r.azimuth);
        Number(row, 10, r.gx);
        Number(row, 11, r.gy);
        Number(row, 12, r.state);
        // The extended columns stay empty for files that do not fill them.
        if (!r.extended) return;
        Text(row, 13, r.Gear());
        Number(row, 14, static_cast<double>(r.fuel));
        Text(row, 15, r.Autonomous());
        Text(row, 16, r.Accel());
        Text(row, 17, r.Steer());
    }

    lxw_workbook* wb_;
    lxw_worksheet* ws_ = nullptr;
    // References: the rows and options must outlive the writer, as they do inside WriteWorkbook's
    // callback.
    const GridRows& rows_;
    const WorkbookOptions& options_;
    // Owned by the workbook and freed with it by workbook_close; the writer only borrows them.
    lxw_format *title_, *row1_, *row2_, *header_, *row3_;
    lxw_format* cell_[kSheetColumns];
    lxw_error error_ = LXW_NO_ERROR;
    bool stopped_ = false;
};

// sheets stays 0 on every failure.
WorkbookResult Failed(WorkbookError error, std::string message) {
    WorkbookResult r;
    r.error = error;
    r.message = std::move(message);
    return r;
}

}  // namespace

namespace {

// Writes a workbook that fill puts into the library's workbook object: the
// library writes the output file's temporary file by name, which is put in
// place (see OutputFile) only when the workbook is whole. fill returns the
// reason of a failure, empty on success.
WorkbookResult WriteWorkbookFile(const std::filesystem::path& path,
                                 const std::function<std::string(lxw_workbook*)>& fill) {
    OutputFile output(path);
    const std::filesystem::path tmp = output.WriterPath();
    // An empty temporary path means the folder cannot be written; output.error() is an errno-style
    // code turned into its message, and this error kind is what WriteWorkbookBeside falls back on.
    if (tmp.empty())
        return Failed(WorkbookError::FolderNotWritable,
                      std::generic_category().message(output.error()));

    lxw_workbook_options wbOptions{};
    // Rows go to disk as they are written: memory stays flat in the record count.
    wbOptions.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(PathToText(tmp).c_str(), &wbOptions);
    if (!wb) return Failed(WorkbookError::WriteFailed, "cannot create the workbook");
    std::string failure = fill(wb);
    // Closing frees the workbook whatever happened; its file only counts on success.
    const lxw_error closed = workbook_close(wb);
    // A close error counts only when fill succeeded; otherwise fill's own reason is kept.
    if (failure.empty() && closed != LXW_NO_ERROR) failure = lxw_strerror(closed);
    if (failure.empty()) {
        if (WriteResult put = output.Commit(); !put) failure = put.Describe();
    }
    if (!failure.empty()) return Failed(WorkbookError::WriteFailed, failure);
    return {};
}

}  // namespace

WorkbookResult WriteWorkbook(const std::filesystem::path& path, const GridRows& rows,
                             const WorkbookOptions& options) {
    // The three rows above the records must leave room for at least one record per sheet, and no
    // sheet may exceed the format's row limit.
    if (options.maxRowsPerSheet <= kFirstRecordRow || options.maxRowsPerSheet > kXlsxMaxRows)
        return Failed(WorkbookError::WriteFailed, "invalid rows per sheet");
    const size_t perSheet = options.maxRowsPerSheet - kFirstRecordRow;
    // Ceiling division: with the default 1,048,576 rows perSheet is 1,048,573, and 2,500,000
    // records need 3 sheets; no records still give one sheet with only the title and header.
    const size_t sheets = rows.empty() ? 1 : (rows.size() + perSheet - 1) / perSheet;
    bool stopped = false;
    WorkbookResult done = WriteWorkbookFile(path, [&](lxw_workbook* wb) {
        SheetWriter writer(wb, rows, options);
        for (size_t s = 0; s < sheets && writer.ok() && !writer.stopped(); ++s) {
            const std::string name = WorkbookSheetName(options.title, static_cast<int>(s + 1));
            lxw_worksheet* ws = workbook_add_worksheet(wb, name.c_str());
            // Returning early still lets WriteWorkbookFile close the workbook and skip the commit.
            if (!ws) return "the sheet name is refused: " + name;
            // The last sheet's slice is cut at rows.size().
            writer.Write(ws, s * perSheet, std::min(rows.size(), (s + 1) * perSheet));
        }
        if (!writer.ok()) return std::string(lxw_strerror(writer.error()));
        // The last report comes before the file is put in place, so that a
        // stop asked for at the end still leaves no file.
        stopped = writer.stopped() || (options.progress && !options.progress(rows.size()));
        // A non-empty reason keeps WriteWorkbookFile from committing; the stopped flag then turns
        // it into WorkbookError::Stopped below.
        return stopped ? std::string("stopped") : std::string();
    });
    // Checked before done so that a stop reports Stopped rather than WriteFailed.
    if (stopped) return Failed(WorkbookError::Stopped, "stopped");
    if (!done.ok()) return done;
    done.sheets = static_cast<int>(sheets);
    return done;
}

WorkbookCell WorkbookCell::Number(double v) {
    WorkbookCell c;
    c.kind = Kind::Number;
    c.number = v;
    return c;
}

WorkbookCell WorkbookCell::Text(std::string utf8) {
    WorkbookCell c;
    c.kind = Kind::Text;
    c.text = std::move(utf8);
    return c;
}

WorkbookResult WriteTableWorkbook(const std::filesystem::path& path, std::string_view title,
                                  const std::vector<std::string>& header,
                                  const std::vector<std::vector<WorkbookCell>>& rows) {
    // The header takes row 1, so at most kXlsxMaxRows - 1 entries fit.
    if (rows.size() + 1 > kXlsxMaxRows) return Failed(WorkbookError::WriteFailed, "too many rows");
    WorkbookResult done = WriteWorkbookFile(path, [&](lxw_workbook* wb) -> std::string {
        const std::string name = WorkbookSheetName(title, 1);
        lxw_worksheet* ws = workbook_add_worksheet(wb, name.c_str());
        if (!ws) return "the sheet name is refused: " + name;
        lxw_format* bold = workbook_add_format(wb);
        format_set_bold(bold);
        format_set_font_name(bold, kFontName);
        lxw_format* plain = workbook_add_format(wb);
        format_set_font_name(plain, kFontName);
        lxw_error e = LXW_NO_ERROR;
        // Keeps the first error; the header loop runs on past it, while the row loop stops at it.
        auto check = [&e](lxw_error r) {
            if (e == LXW_NO_ERROR) e = r;
        };
        for (size_t c = 0; c < header.size(); ++c)
            check(
                worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), header[c].c_str(), bold));
        for (size_t r = 0; r < rows.size() && e == LXW_NO_ERROR; ++r) {
            const auto row = static_cast<lxw_row_t>(r + 1);
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const WorkbookCell& cell = rows[r][c];
                const auto col = static_cast<lxw_col_t>(c);
                // Text is always a string cell: a file name never becomes a formula.
                if (cell.kind == WorkbookCell::Kind::Number)
                    check(worksheet_write_number(ws, row, col, cell.number, plain));
                else if (cell.kind == WorkbookCell::Kind::Text)
                    check(worksheet_write_string(ws, row, col, cell.text.c_str(), plain));
            }
        }
        worksheet_set_selection(ws, 0, 0, 0, 0);
        return e == LXW_NO_ERROR ? std::string() : std::string(lxw_strerror(e));
    });
    if (done.ok()) done.sheets = 1;
    return done;
}

WorkbookResult WriteWorkbookBeside(const std::filesystem::path& dataFolder,
                                   const std::filesystem::path& fallbackFolder,
                                   std::string_view name, const GridRows& rows,
                                   const WorkbookOptions& options, std::filesystem::path& written) {
    const std::filesystem::path fileName = PathFromText(std::string(name) + ".xlsx");
    written = dataFolder / fileName;
    WorkbookResult r = WriteWorkbook(written, rows, options);
    // Only an unwritable data folder falls back; any other failure, or an empty fallback folder,
    // returns the first result.
    if (r.error != WorkbookError::FolderNotWritable || fallbackFolder.empty()) return r;
    // written is replaced by the second attempt's path, so after a failed fallback it names the
    // fallback file.
    written = fallbackFolder / fileName;
    return WriteWorkbook(written, rows, options);
}

}  // namespace ondavia
