// Writing a map page from its text file (core/output/pages). The text is
// written line by line, each line ended with CR LF. In a line, {{name}} is
// replaced by the value of that name (values come escaped for where they go;
// a name without a value is left as it stands). A line that starts with "@@"
// is not written; it directs the writer:
//   @@# ...            a remark
//   @@if NAME          the lines up to the matching @@else or @@end are
//   @@else             written only when the flag NAME is set (and those
//   @@end              after @@else only when it is not); they nest
//   @@include NAME     the lines of another page part, in place
//   @@points PATTERN   one line per route point: PATTERN with {{point}}
//                      replaced by the point, and "," after every point but
//                      the last
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace ondavia {

struct PageValue {
    std::string_view name;
    std::string_view value;
};
struct PageFlag {
    std::string_view name;
    bool set;
};
struct PagePart {
    std::string_view name;
    std::string_view text;
};

struct PageContext {
    std::vector<PageValue> values;
    std::vector<PageFlag> flags;
    std::vector<PagePart> parts;  // what @@include can name

    std::string_view Value(std::string_view name, bool& found) const {
        for (const PageValue& v : values)
            if (v.name == name) {
                found = true;
                return v.value;
            }
        found = false;
        return {};
    }
    bool Flag(std::string_view name) const {
        for (const PageFlag& f : flags)
            if (f.name == name) return f.set;
        return false;
    }
    std::string_view Part(std::string_view name) const {
        for (const PagePart& p : parts)
            if (p.name == name) return p.text;
        return {};
    }
};

namespace page_detail {

// The line with its {{name}} values put in, handed to out piece by piece.
template <class Out>
void Substitute(std::string_view line, const PageContext& context, Out& out) {
    for (;;) {
        const size_t open = line.find("{{");
        const size_t close = open == std::string_view::npos ? open : line.find("}}", open + 2);
        if (close == std::string_view::npos) {
            out << line;
            return;
        }
        bool found = false;
        const std::string_view value =
            context.Value(line.substr(open + 2, close - open - 2), found);
        out << line.substr(0, found ? open : close + 2);
        if (found) out << value;
        line.remove_prefix(close + 2);
    }
}

template <class Out, class Route>
void Points(std::string_view pattern, const PageContext& context, const Route& points, Out& out) {
    constexpr std::string_view kPoint = "{{point}}";
    const size_t at = pattern.find(kPoint);
    const std::string_view before = pattern.substr(0, at);
    const std::string_view after =
        at == std::string_view::npos ? std::string_view() : pattern.substr(at + kPoint.size());
    for (size_t i = 0; i < points.size(); ++i) {
        Substitute(before, context, out);
        if (at != std::string_view::npos) out << points[i];
        Substitute(after, context, out);
        if (i + 1 < points.size()) out << ",";
        out.End();
    }
}

}  // namespace page_detail

// Out: operator<<(string_view) appends, End() ends the line with CR LF.
// Route: size() and operator[] giving a point's text.
template <class Out, class Route>
void RenderPage(std::string_view text, const PageContext& context, const Route& points, Out& out,
                int depth = 0) {
    // One entry per open @@if: whether its lines are written.
    std::vector<bool> writing;
    auto active = [&writing] { return writing.empty() || writing.back(); };
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.starts_with("@@")) {
            if (active()) {
                page_detail::Substitute(line, context, out);
                out.End();
            }
            continue;
        }
        const std::string_view directive = line.substr(2);
        const size_t blank = directive.find(' ');
        const std::string_view word = directive.substr(0, blank);
        const std::string_view rest =
            blank == std::string_view::npos ? std::string_view() : directive.substr(blank + 1);
        if (word == "if") {
            writing.push_back(active() && context.Flag(rest));
        } else if (word == "else") {
            if (!writing.empty()) {
                const bool outer = writing.size() < 2 || writing[writing.size() - 2];
                writing.back() = outer && !writing.back();
            }
        } else if (word == "end") {
            if (!writing.empty()) writing.pop_back();
        } else if (word == "include") {
            // Parts do not include themselves for ever.
            if (active() && depth < 4)
                RenderPage(context.Part(rest), context, points, out, depth + 1);
        } else if (word == "points") {
            if (active()) page_detail::Points(rest, context, points, out);
        }
    }
}

}  // namespace ondavia
