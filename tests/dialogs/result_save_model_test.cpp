// Which file type the save-result dialog saves a name as.
#include "app/dialogs/result_save_model.h"

#include <gtest/gtest.h>

namespace pelmoraw {
namespace {

TEST(ResultSaveModelTest, TheNamesExtensionDecidesElseTheChosenFilter) {
    const char* text = "ﾃｷｽﾄﾌｧｲﾙ(*.txt)";
    const char* page = "HTMLﾌｧｲﾙ(*.html)";
    const char* table = "CSVﾌｧｲﾙ(*.csv)";
    const struct {
        const char* filter;
        const char* name;
        ResultFileType type;
    } cases[] = {
        {text, "/tmp/result.txt", ResultFileType::Report},
        {page, "/tmp/result.html", ResultFileType::Page},
        {table, "/tmp/result.csv", ResultFileType::StepCounts},
        {text, "/tmp/result.HTML", ResultFileType::Page},  // the extension wins, any case
        {page, "/tmp/result.Csv", ResultFileType::StepCounts},
        {table, "/tmp/result.txt", ResultFileType::Report},
        {page, "/tmp/result.log", ResultFileType::Page},   // no type's extension: the filter
        {"", "/tmp/result", ResultFileType::Report},       // neither: the report
        {table, "/tmp/html", ResultFileType::StepCounts},  // a name is no extension
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " " + c.name);
        EXPECT_EQ(ResultFileTypeFor(c.filter, c.name), c.type);
    }
    // The dialog lists the report first, and each type gives its suffix.
    ASSERT_EQ(ResultFileTypes().size(), 3u);
    EXPECT_EQ(ResultFileTypes().front().type, ResultFileType::Report);
    EXPECT_STREQ(ResultFileTypeOf(ResultFileType::Page).suffix, "html");
    EXPECT_STREQ(ResultFileTypeOf(ResultFileType::StepCounts).filter, table);
}

}  // namespace
}  // namespace pelmoraw
