// The settings, from a text and from a file.
#include <gmock/gmock.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "support/exception.h"
#include "support/file_config.h"

namespace {

// Checks how settings are parsed from a string and from a file, down to the exact text of the
// errors. The file tests write a scratch file through the fixture, let a FileConfig load it on
// construction, and read back what its destruction left on disk.
auto Throws(const std::string& theText) {
    return testing::ThrowsMessage<qor::Exception>(testing::StrEq(theText));
}

TEST(Properties, ReadsTheLineFormat) {
    const std::pair<const char*, const char*> kValuesOfK[] = {
        {" K = 3 # high", "3"}, {"K=a##b", "a#b"},           {"K=a###b", "a#"}, {"K=a=b", "a=b"}, {"K=", ""},
        {"#K=1", ""},           {"K=1\r\n\r\nK=2\r\n", "2"}, {"k=1", ""},       {"\n\n", ""}};
    // One object takes all the texts, so each load must drop what the last one left: "k=1" leaves
    // K empty although K was 2 just before. In "a###b" the first two # give one #, and the third
    // opens a comment.
    qor::Properties settings;
    for (const auto& [text, value] : kValuesOfK) {
        settings.LoadFromData(text);
        EXPECT_EQ(settings.GetString("K"), value) << text;
    }
    for (const char* text : {"A=1\r\n\r\n =5", "# note\nLevel 3"}) {
        EXPECT_THAT([&] { settings.LoadFromData(text); }, Throws("Properties: wrong data in config data  in line 2"));
    }
}

TEST(Properties, KnowsOnlyExactBooleans) {
    qor::Properties settings;
    settings.LoadFromData("A=yes\nB=FALSE\nC=\nD=Yes");
    EXPECT_TRUE(settings.GetBool("A", false));
    EXPECT_FALSE(settings.GetBool("B", true));
    EXPECT_TRUE(settings.GetBool("C", true));
    EXPECT_THAT([&] { settings.GetBool("D", true); }, Throws("Bad value for boolean option \"Yes\""));
}

class FileConfig : public testing::Test {
protected:
    void TearDown() override { std::remove(path_.c_str()); }
    void Write(const std::string& theText) { std::ofstream(path_) << theText; }
    std::string Read() {
        std::ifstream file(path_);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    const std::string path_ = "config_test.cfg";
};

TEST_F(FileConfig, SaysWhatIsWrong) {
    const auto load = [&] { qor::FileConfig config(path_); };
    EXPECT_THAT(load, Throws("FileConfig: unable to open config file " + path_));
    Write("A=1\n\nB");
    EXPECT_THAT(load, Throws("FileConfig: wrong data in config file " + path_ + " in line 3"));
    // Makes a line of 4096 characters, refused although its form is name=value.
    Write(std::string(4094, 'K') + "=1");
    EXPECT_THAT(load, Throws("FileConfig: wrong data in config file " + path_ + " in line 1"));
}

TEST_F(FileConfig, IsRewrittenOnlyWhenModified) {
    const std::string original = "# top\nZ = a##b # why\n\nA = 1";
    Write(original);
    EXPECT_EQ(qor::FileConfig(path_).GetString("Z"), "a#b");
    EXPECT_EQ(Read(), original);
    // The temporary dies at the semicolon, and only then is the file rewritten.
    qor::FileConfig(path_).SetModified(true);
    EXPECT_EQ(Read(), "# top\nZ=a##b # why\n\nA=1\n");

    {
        qor::FileConfig config(path_);
        Write("mistyped\nB=2\n");
        // After a failed load the destructor must leave the user's text alone.
        EXPECT_THROW(config.Load(), qor::Exception);
    }
    EXPECT_EQ(Read(), "mistyped\nB=2\n");
}

}  // namespace
