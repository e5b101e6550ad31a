/*
 * Reads and edits INI text held as one byte string, leaving every byte outside the edited line as
 * it was. Each call splits the text into lines afresh, and Find walks them to locate the first
 * section whose name matches, ignoring case and surrounding spaces, and the first key inside it;
 * Read and Write both start from that result. Write replaces the key's line in place, adds the
 * entry after the section's last non-blank line, or appends a whole new section, always with CRLF
 * breaks. WriteIniValue loads the file, edits it and replaces it atomically, and refuses to go on
 * when the file exists but cannot be read.
 */
#include "core/common/inifile.hpp"

#include <vector>

#include "core/common/fileio.hpp"
#include "core/common/text.hpp"

namespace ondavia {

namespace {

struct Line {
    // Offsets into the byte string, not copies.
    size_t begin, end;  // [begin, end) without the line break
    size_t next;        // start of the following line
};

// A trailing "\r" is left out of each line, so CRLF and LF text both work. "a\r\nb" gives {0,1,3}
// and {3,4,4}; empty text gives no lines, and a last line with no break has next equal to end.
std::vector<Line> SplitLines(const std::string& s) {
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < s.size()) {
        size_t nl = s.find('\n', pos);
        size_t end = nl == std::string::npos ? s.size() : nl;
        size_t next = nl == std::string::npos ? s.size() : nl + 1;
        if (end > pos && s[end - 1] == '\r') --end;
        lines.push_back({pos, end, next});
        pos = next;
    }
    return lines;
}

bool SameName(std::string_view a, std::string_view b) {
    // Both sides are trimmed and uppercased, so " main " and "MAIN" match.
    return UpperCp949(Trim(a)) == UpperCp949(Trim(b));
}

// Section name of a "[name]" line.
std::optional<std::string_view> SectionOf(std::string_view line) {
    line = Trim(line);
    // Anything after "]" is ignored: "[main] ; note" gives "main", and "[]" gives an empty name.
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return line.substr(1, close - 1);
}

bool IsComment(std::string_view line) {
    line = Trim(line);
    // Only ";" starts a comment, after leading spaces; such a line never counts as a key even if
    // it holds "=".
    return !line.empty() && line.front() == ';';
}

struct Location {
    std::optional<size_t> sectionLine;  // index of the section header
    std::optional<size_t> keyLine;      // index of the key line inside it
    size_t lastEntryLine = 0;           // last non-blank line of the section
};

// Only the first matching section is searched. lastEntryLine keeps moving after the key is found,
// so it ends on the section's last non-blank line.
Location Find(const std::string& s, const std::vector<Line>& lines, std::string_view section,
              std::string_view key) {
    Location loc;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view text(s.data() + lines[i].begin, lines[i].end - lines[i].begin);
        if (auto name = SectionOf(text)) {
            if (loc.sectionLine) break;  // the first matching section ends here
            if (SameName(*name, section)) {
                loc.sectionLine = i;
                loc.lastEntryLine = i;
            }
            continue;
        }
        if (!loc.sectionLine) continue;
        if (!Trim(text).empty()) loc.lastEntryLine = i;
        // Once a key is found, later lines with the same key are skipped, so the first one wins.
        if (loc.keyLine || IsComment(text)) continue;
        size_t eq = text.find('=');
        // A line with no "=" is never a key.
        if (eq != std::string_view::npos && SameName(text.substr(0, eq), key)) loc.keyLine = i;
    }
    return loc;
}

}  // namespace

std::optional<std::string> IniText::Read(std::string_view section, std::string_view key) const {
    auto lines = SplitLines(bytes_);
    Location loc = Find(bytes_, lines, section, key);
    if (!loc.keyLine) return std::nullopt;
    const Line& l = lines[*loc.keyLine];
    std::string_view text(bytes_.data() + l.begin, l.end - l.begin);
    // The value is everything after the first "=", trimmed; a pair of matching quotes is then
    // stripped, so "\"a b\"" gives "a b", while a lone quote stays.
    std::string_view value = Trim(text.substr(text.find('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

std::string IniText::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    auto v = Read(section, key);
    return v ? *v : std::string(fallback);
}

int IniText::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
    auto v = Read(section, key);
    if (!v) return fallback;
    std::string_view t = Trim(*v);
    // "0x" needs at least one digit after it. Values up to 0xFFFFFFFF wrap into int, so 0xFFFFFFFF
    // gives -1; larger or unreadable values give fallback.
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        auto h = ReadHex(t.substr(2));
        return h && *h <= 0xFFFFFFFFLL ? static_cast<int>(static_cast<unsigned>(*h)) : fallback;
    }
    auto i = ReadInt32(t);
    return i ? *i : fallback;
}

bool IniText::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
    // Any non-zero integer is true; text that is not an integer, such as "yes", gives the
    // fallback.
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniText::Write(std::string_view section, std::string_view key, std::string_view value) {
    auto lines = SplitLines(bytes_);
    Location loc = Find(bytes_, lines, section, key);
    // The value is written as given, with no quotes added.
    std::string entry = std::string(key) + "=" + std::string(value);
    if (loc.keyLine) {
        const Line& l = lines[*loc.keyLine];
        // Only begin to end is replaced, so the line's own break, CRLF or LF, stays.
        bytes_.replace(l.begin, l.end - l.begin, entry);
        return;
    }
    if (loc.sectionLine) {
        const Line& l = lines[loc.lastEntryLine];
        std::string insert = entry + "\r\n";
        // When the section's last line ends the text with no break, one is added before the new
        // entry.
        if (l.next == l.end) insert = "\r\n" + insert;  // last line had no break
        bytes_.insert(l.next, insert);
        return;
    }
    if (!bytes_.empty() && bytes_.back() != '\n') bytes_ += "\r\n";
    bytes_ += "[" + std::string(section) + "]\r\n" + entry + "\r\n";
}

IniText LoadIniFile(const std::filesystem::path& path) {
    auto bytes = ReadWholeFile(path);
    // Any read failure gives empty text, not an error.
    return IniText(bytes ? std::move(*bytes) : std::string());
}

std::optional<IniText> LoadIniFileForUpdate(const std::filesystem::path& path,
                                            std::string* reason) {
    // Only a missing file starts empty: a file that is there but cannot be
    // read would otherwise be replaced by one holding the new key alone.
    std::error_code error;
    auto bytes = ReadWholeFile(path, error);
    if (bytes) return IniText(std::move(*bytes));
    // Only a missing file starts empty; every other read error stops here with reason set.
    if (error == std::errc::no_such_file_or_directory) return IniText();
    if (reason) *reason = "cannot read the file: " + error.message();
    return std::nullopt;
}

bool WriteIniValue(const std::filesystem::path& path, std::string_view section,
                   std::string_view key, std::string_view value, std::string* reason) {
    auto ini = LoadIniFileForUpdate(path, reason);
    if (!ini) return false;
    ini->Write(section, key, value);
    // The whole text is rewritten through an atomic replace, so a failed write leaves the old file
    // in place.
    return ReplaceFileAtomically(path, ini->Bytes(), reason);
}

}  // namespace ondavia
