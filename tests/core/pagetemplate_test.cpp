/*
 * Checks RenderPage's handling of lines, value substitution and @@ directives against one fixed
 * PageContext; Text gathers the output and End closes each line with CR LF.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/output/pagetemplate.hpp"

namespace ondavia {
namespace {

// Collects what the writer hands out, lines ended with CR LF.
struct Text {
    std::string text;
    Text& operator<<(std::string_view s) {
        text += s;
        return *this;
    }
    void End() { text += "\r\n"; }
};

std::string Render(std::string_view page, const std::vector<std::string_view>& points,
                   std::vector<PageFlag> flags = {}) {
    // The value of b is itself a placeholder and part includes itself, so the cases can show that
    // values are substituted only once and that inclusion stops.
    const PageContext context{
        {{"a", "A"}, {"b", "{{a}}"}}, std::move(flags), {{"part", "p1 {{a}}\n@@include part\n"}}};
    Text out;
    RenderPage(page, context, points, out);
    return out.text;
}

TEST(PageTemplate, LinesValuesAndDirectives) {
    struct Case {
        const char* what;
        const char* page;
        std::vector<PageFlag> flags;
        const char* want;
    };
    // In the include case the self-including part appears four times and then stops. In the points
    // case one blank after @@points is dropped, leaving two, and a comma follows every point but
    // the last.
    const std::vector<Case> cases = {
        {"plain lines, CR LF kept once", "x\r\ny\n", {}, "x\r\ny\r\n"},
        {"values put in, not read again", "[{{a}}|{{b}}|{{c}}|{{a]", {}, "[A|{{a}}|{{c}}|{{a]\r\n"},
        {"remarks are not written", "@@# note\nx\n", {}, "x\r\n"},
        {"if and else", "@@if on\n1\n@@else\n2\n@@end\n3", {{"on", true}}, "1\r\n3\r\n"},
        {"if and else, flag off", "@@if on\n1\n@@else\n2\n@@end\n", {{"on", false}}, "2\r\n"},
        {"unknown flags are off", "@@if x\n1\n@@end\n", {}, ""},
        {"nested under an unset if nothing shows",
         "@@if off\n@@if on\n1\n@@else\n2\n@@end\n@@end\n3\n",
         {{"on", true}, {"off", false}},
         "3\r\n"},
        {"include, bounded when a part includes itself",
         "@@include part\n",
         {},
         "p1 A\r\np1 A\r\np1 A\r\np1 A\r\n"},
        {"points with commas between",
         "@@points   ({{point}}){{a}}\n",
         {},
         "  (1, 2)A,\r\n  (3, 4)A\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Render(c.page, {"1, 2", "3, 4"}, c.flags), c.want) << c.what;
    // With no points the @@points line writes nothing.
    EXPECT_EQ(Render("@@points [{{point}}]\n", {}), "");
}

}  // namespace
}  // namespace ondavia
