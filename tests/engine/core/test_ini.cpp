// The INI reader on tiny UTF-16 documents, and the writer's round trip.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/cFileManager.h"
#include "engine/core/cIniFile.h"
#include "engine/core/cLogManager.h"
#include "tests/engine/core/test_file_env.h"

namespace {

// UTF-16LE text, with or without the byte-order mark.
std::string utf16(const std::wstring& text, bool mark = true) {
    // Asks the shared helper for bytes that start with the two-byte mark and, when no mark is
    // wanted, cuts those two bytes off. For example, L"[S]" becomes 8 bytes with the mark and 6
    // without it.
    std::string bytes = file_test::utf16(text);
    return mark ? bytes : bytes.substr(2);
}

// Parses the bytes as a document named "test.ini". That name is what the refusal texts below are
// searched for, and any refusal comes out as a thrown cStringA.
std::unique_ptr<cIniFile> read(const std::string& bytes) {
    return cIniFile::fromBytes(bytes.data(), bytes.size(), "test.ini");
}

// One entry the reader should produce, compared as wide strings.
struct Expected {
    std::wstring section, key, value;
};

// The name field becomes the test's own name through the lambda at the suite's instantiation, so
// each name uses only letters, digits and underscores.
struct ReaderCase {
    const char* name;
    std::wstring text;
    std::vector<Expected> entries;
};

class IniReader : public testing::TestWithParam<ReaderCase> {};

// Entries are compared by position, so file order and kept duplicates both count. The size is
// asserted first so that indexing stays inside both vectors.
TEST_P(IniReader, ReadsTheEntriesInFileOrder) {
    const ReaderCase& c = GetParam();
    auto doc = read(utf16(c.text));
    const auto& entries = doc->getEntries();
    ASSERT_EQ(entries.size(), c.entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].section.str(), c.entries[i].section) << "entry " << i;
        EXPECT_EQ(entries[i].key.str(), c.entries[i].key) << "entry " << i;
        EXPECT_EQ(entries[i].value.str(), c.entries[i].value) << "entry " << i;
    }
}

// Rows that may surprise. Lines end only at CR LF, so LF-only text gives no entries. A line
// without "=" loses its blanks and joins the next key, as in "; note" plus "exit" giving
// ";noteexit". "//" after a value starts a comment, but a lone "/" stays text.
const ReaderCase kReaderCases[] = {
    {"plain", L"[S]\r\nk=\"v\"\r\nn=\"1 2\"\r\n", {{L"S", L"k", L"v"}, {L"S", L"n", L"1 2"}}},
    {"text_before_first_header_ignored", L"k=\"x\"\r\n[S]\r\nk=\"v\"\r\n", {{L"S", L"k", L"v"}}},
    {"lf_only_lines_give_nothing", L"[S]\nk=\"v\"\nm=\"w\"\n", {}},
    {"escaped_quote_does_not_close", L"[S]\r\nk=\"a\\\"b c\"\r\n", {{L"S", L"k", L"a\"b c"}}},
    {"backslash_before_letter_stays", L"[S]\r\nk=\"C:\\dir\\n\"\r\n", {{L"S", L"k", L"C:\\dir\\n"}}},
    {"two_backslashes_escape_next", L"[S]\r\nk=\"a\\\\b\"\r\n", {{L"S", L"k", L"a\\\\b"}}},
    {"tab_inside_quotes_dropped", L"[S]\r\nk=\"a\tb\"\r\n", {{L"S", L"k", L"ab"}}},
    {"comment_after_value", L"[S]\r\nk=\"x y\"   // note\r\n", {{L"S", L"k", L"x y"}}},
    {"comment_line", L"[S]\r\n// k=\"x\"\r\nm=\"y\"\r\n", {{L"S", L"m", L"y"}}},
    {"single_slash_after_quote_kept", L"[S]\r\nk=\"x\"/y\r\n", {{L"S", L"k", L"x/"}}},
    {"unquoted_words_joined", L"[S]\r\nk= a b  c \r\n", {{L"S", L"k", L"abc"}}},
    {"unquoted_slash_and_comment", L"[S]\r\nk=a/b\r\nm=c//d\r\n", {{L"S", L"k", L"a/b"}, {L"S", L"m", L"c"}}},
    {"unquoted_backslash_quote_is_text", L"[S]\r\nk=a\\\"b\r\n", {{L"S", L"k", L"a\\\"b"}}},
    {"blanks_dropped_from_key", L"[S]\r\n  a b\t= \"v\"\r\n", {{L"S", L"ab", L"v"}}},
    {"line_without_equals_joins_next_key", L"[S]\r\nab\r\ncd=\"v\"\r\n", {{L"S", L"abcd", L"v"}}},
    {"semicolon_starts_no_comment", L"[S]\r\n; note\r\nexit=\"Exit\"\r\n", {{L"S", L";noteexit", L"Exit"}}},
    {"line_break_ends_open_quote", L"[S]\r\nk=\"ab\r\nm=\"c\"\r\n", {{L"S", L"k", L"ab"}, {L"S", L"m", L"c"}}},
    {"duplicates_kept", L"[S]\r\nk=\"1\"\r\nk=\"2\"\r\n", {{L"S", L"k", L"1"}, {L"S", L"k", L"2"}}},
    {"section_name_kept_whole", L"[My Section] junk\r\nk=\"v\"\r\n", {{L"My Section", L"k", L"v"}}},
    {"empty_section_then_entries", L"[E]\r\n[S]\r\nk=\"v\"\r\n", {{L"S", L"k", L"v"}}},
    {"last_line_without_line_break", L"[S]\r\nk=\"v\"", {{L"S", L"k", L"v"}}},
    {"header_on_last_line", L"[S]\r\nk=\"v\"\r\n[T]", {{L"S", L"k", L"v"}}},
    {"unquoted_value_on_last_line", L"[S]\r\nk=ab", {{L"S", L"k", L"ab"}}},
    {"comment_on_last_line", L"[S]\r\nk=\"v\"\r\n// no", {{L"S", L"k", L"v"}}},
    {"closed_quote_then_comment_on_last_line", L"[S]\r\nk=\"v\" // a \"", {{L"S", L"k", L"v"}}},
    {"complete_line_without_equals_at_end", L"[S]\r\nk=\"v\"\r\nm\r\n", {{L"S", L"k", L"v"}}},
    {"empty_value", L"[S]\r\nk=\"\"\r\nm=\r\n", {{L"S", L"k", L""}, {L"S", L"m", L""}}},
};

// Names each instance after its row's name field, so a failure names the row.
INSTANTIATE_TEST_SUITE_P(Cases, IniReader, testing::ValuesIn(kReaderCases),
                         [](const testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

// A document must start with the UTF-16LE byte-order mark unless it is empty. A bare mark is also
// empty.
TEST(IniDocument, MissingMarkIsRefusedWithAClearTextAndEmptyInputIsEmpty) {
    std::string noMark = utf16(L"[S]\r\nk=\"v\"\r\n", false);
    try {
        read(noMark);
        FAIL() << "a document without the byte-order mark was accepted";
    } catch (const cStringA& text) {
        // The refusal text names both the document and the missing mark.
        EXPECT_NE(text.find("test.ini"), std::string::npos) << text;
        EXPECT_NE(text.find("byte-order mark"), std::string::npos) << text;
    }
    // ASCII bytes do not begin with FF FE, so plain UTF-8 text is refused.
    EXPECT_THROW(read("[S]\r\nk=\"v\"\r\n"), cStringA);  // UTF-8
    // A single 0xFF byte is only half a mark, so it is refused rather than read as empty.
    EXPECT_THROW(read("\xFF"), cStringA);
    EXPECT_TRUE(read("")->isEmpty());
    // The mark alone holds no characters and reads as an empty document.
    EXPECT_TRUE(read("\xFF\xFE")->isEmpty());
}

// A file cut off in the middle is refused with a text naming it, never read as a complete
// file that lacks keys (a menu without its buttons). Only what no whole line can end with
// tells a cut: a whole last line is read with or without its line break, and a file that
// merely lacks a key is whole. A header without its "]" is damaged wherever it stands: its
// name would take in the lines after it.
TEST(IniDocument, OnlyAFileEndingInsideALineOrAHeaderWithoutItsBracketIsDamaged) {
    // Three lines, each ending in CR LF: 11, 17 and 13 characters, 41 in all. That makes 82 bytes,
    // plus 2 for the mark gives 84.
    const std::wstring whole = L"[Buttons]\r\nplay=\"Play now\"\r\nexit=\"Exit\"\r\n";
    const std::string bytes = utf16(whole);
    // The exit field defaults to "Exit". The LF rows set it to L"" because the reader finds no
    // exit entry there.
    struct File {
        const char* what;
        std::string bytes;
        const char* reason;   // nullptr: whole, and "exit" reads as exit
        const wchar_t* exit = L"Exit";
    };
    const File files[] = {
        {"whole", bytes, nullptr},
        // A line without "=" joins the key of the line after it; last, it makes no entry.
        {"a line without \"=\" last, without its line break", utf16(whole + L"; note"), nullptr},
        {"a line without \"=\" last, with its line break", utf16(whole + L"; note\r\n"), nullptr},
        {"a comment last", utf16(whole + L"// note"), nullptr},
        {"a value after a quote that closes nothing", utf16(L"[Buttons]\r\nexit=5\" screen"), nullptr, L"5 screen"},
        {"the same with its line break", utf16(L"[Buttons]\r\nexit=5\" screen\r\n"), nullptr, L"5 screen"},
        {"text after the closing quote", utf16(L"[Buttons]\r\nexit=\"Exit\" \"now"), nullptr},
        {"an unquoted value last", utf16(L"[Buttons]\r\nexit=Exit"), nullptr},
        {"a header last", utf16(whole + L"[Help]"), nullptr},
        {"LF lines: nothing is read past the first header", utf16(L"[Buttons]\nexit=\"Exit\"\n; note"), nullptr, L""},
        {"LF lines with their last line break", utf16(L"[Buttons]\nexit=\"Exit\"\n"), nullptr, L""},

        {"inside a character", bytes.substr(0, bytes.size() / 2 + 1), "inside a character"},
        {"half the file: an odd length inside a value", bytes.substr(0, bytes.size() - 7), "inside a character"},
        {"inside a quoted value", utf16(L"[Buttons]\r\nplay=\"Play now\"\r\nexit=\"Ex"), "inside a quoted value"},
        {"after an escaped quote", utf16(L"[Buttons]\r\nplay=\"say \\\""), "inside a quoted value"},
        {"between CR and LF of an open quote", utf16(L"[Buttons]\r\nplay=\"Play\r"), "inside a quoted value"},
        {"an open quote with LF lines", utf16(L"[Buttons]\r\nplay=\"Play\n"), "inside a quoted value"},
        {"inside a section header", utf16(L"[Buttons]\r\nplay=\"Play now\"\r\n[Tex"), "inside a section header"},
        {"a header without \"]\" in the middle",
         utf16(L"[Buttons]\r\nplay=\"Play\"\r\n\r\n[PICTURE_MAIN\r\nx=\"1\"\r\n[Help]\r\nk=\"v\"\r\n"),
         "the section header on line 4 has no \"]\""},
        {"the first header without \"]\"", utf16(L"[Buttons\r\nexit=\"Exit\"\r\n"), "the section header on line 1"},
        {"a header without \"]\" before the end", utf16(whole + L"[Help\r\n"), "the section header on line 4"},
        {"a header without \"]\", LF lines", utf16(L"[Buttons\nexit=\"Exit]\"\n"), "the section header on line 1"},
    };
    // Each row either parses or throws a cStringA.
    for (const File& file : files) {
        SCOPED_TRACE(file.what);
        try {
            auto doc = read(file.bytes);
            if (file.reason)
                ADD_FAILURE() << "a damaged file was accepted";
            else
                EXPECT_EQ(doc->getValue(L"Buttons", L"exit").str(), file.exit);
        } catch (const cStringA& text) {
            // A whole file that was refused gets no reason checks, because it has no reason to
            // match.
            if (!file.reason) {
                ADD_FAILURE() << "a whole file was refused: " << text;
                continue;
            }
            // Every refusal shares this prefix, followed by the row's specific reason.
            EXPECT_NE(text.find("\"test.ini\" is damaged"), std::string::npos) << text;
            EXPECT_NE(text.find(file.reason), std::string::npos) << text;
        }
    }
    // A key that is missing reads as an empty string; it does not throw.
    EXPECT_EQ(read(bytes)->getValue(L"Buttons", L"help").str(), L"");
}

// Lookups match section and key case-sensitively. The first duplicate answers a lookup.
TEST(IniDocument, LookupsAreExactAndSetValueChangesEveryDuplicateButAddsNothing) {
    auto doc = read(utf16(L"[S]\r\nk=\"1\"\r\nk=\"2\"\r\n[E]\r\n[T]\r\nk=\"3\"\r\n"));
    EXPECT_EQ(doc->getValue(L"S", L"k").str(), L"1");
    EXPECT_EQ(doc->getValue(L"T", L"k").str(), L"3");
    // "s" and "S" are different sections.
    EXPECT_EQ(doc->getValue(L"s", L"k").str(), L"");
    EXPECT_EQ(doc->getValue(L"S", L"K").str(), L"");
    EXPECT_TRUE(doc->hasSection(L"T"));
    // [E] holds no entries, so it is reported as absent even though its header is in the file.
    EXPECT_FALSE(doc->hasSection(L"E"));
    EXPECT_FALSE(doc->hasSection(L"t"));

    // Returns true and rewrites both "k" entries in S, while T's k keeps "3".
    EXPECT_TRUE(doc->setValue(L"S", L"k", L"9"));
    ASSERT_EQ(doc->getEntries().size(), 3u);
    EXPECT_EQ(doc->getEntries()[0].value.str(), L"9");
    EXPECT_EQ(doc->getEntries()[1].value.str(), L"9");
    EXPECT_EQ(doc->getValue(L"T", L"k").str(), L"3");
    // A key that does not exist is not created, so the count stays at three.
    doc->setValue(L"S", L"missing", L"x");
    EXPECT_EQ(doc->getEntries().size(), 3u);
}

// The writer emits the mark, each header, quoted values and CR LF line ends, with a blank line
// between sections.
TEST(IniDocument, WriterUsesTheFileFormat) {
    cIniFile doc;
    doc.addEntry(L"A", L"k", L"1");
    doc.addEntry(L"A", L"m", L"two words");
    doc.addEntry(L"B", L"n", L"");
    EXPECT_EQ(doc.toBytes(), utf16(L"[A]\r\nk=\"1\"\r\nm=\"two words\"\r\n\r\n[B]\r\nn=\"\"\r\n"));
    // An empty document writes zero bytes with no mark, which the reader accepts as empty.
    EXPECT_EQ(cIniFile().toBytes(), "");
}

TEST(IniDocument, WriteThenReadKeepsEveryStorableValue) {
    // Quotes, backslashes, comment markers, header-like and entry-like text, and non-ASCII letters
    // must all come back unchanged, so the writer must escape whatever the reader would otherwise
    // take as syntax.
    const std::vector<std::wstring> values = {
        L"plain",        L"two words",    L"say \"hi\"",   L"\"",          L"a\\\"b",    L"C:\\dir\\",
        L"\\",           L"",             L"a\\nb",        L"x // y",      L"/",         L"a\\\\",
        L"\\\"",         L"[S]",          L"k=\"v\"",      L"\x0410\x0431",
    };
    cIniFile doc;
    // Keys k0, k1 and so on are unique, so each value maps to exactly one entry.
    for (size_t i = 0; i < values.size(); ++i) doc.addEntry(L"S", cStringW(L"k") + std::to_wstring(i), values[i]);
    std::string bytes = doc.toBytes();
    auto back = read(bytes);
    ASSERT_EQ(back->getEntries().size(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(back->getEntries()[i].value.str(), values[i]) << "value " << i;
}

TEST(IniDocument, ValuesTheFormatCannotHoldAreRefusedAndKeepTheOldValue) {
    auto doc = read(utf16(L"[S]\r\nk=\"old\"\r\n"));
    // Each value here holds a CR, LF or tab, or ends in a backslash. canStore refuses all of them,
    // and setValue returns false without touching "old".
    for (const wchar_t* bad : {L"a b\\", L"x\"y\\", L"line\r\nbreak", L"tab\there", L"cr\ronly"}) {
        EXPECT_FALSE(cIniFile::canStore(bad)) << cStringW(bad).toNarrow();
        EXPECT_FALSE(doc->setValue(L"S", L"k", bad));
        EXPECT_EQ(doc->getValue(L"S", L"k").str(), L"old");
    }
    // Each refusal leaves a warning naming the document, the section and the key in the game log.
    {
        // The warning is written through the file manager and log manager, so both must live for
        // the duration of the call.
        file_test::TempWorld world;
        cFileManager files(cStringA(world.dataArg()), cStringA("kbf"));
        cLogManager logs;
        EXPECT_FALSE(doc->setValue(L"S", L"k", L"a b\\"));
        // The log is read straight from the common folder on disk.
        std::string log = file_test::readDiskFile(files.getCommonPath() + "game.log");
        EXPECT_NE(log.find("warning"), std::string::npos) << log;
        EXPECT_NE(log.find("[S] k"), std::string::npos) << log;
        EXPECT_NE(log.find("test.ini"), std::string::npos) << log;
    }
    // Text that was added in code and cannot be held never breaks the lines of the file.
    cIniFile built;
    // addEntry takes this value without the canStore check. toBytes must still keep the CR LF and
    // the fake header inside the value.
    built.addEntry(L"S", L"k", L"a\r\n[X]\r\nm=\"injected\"");
    built.addEntry(L"S", L"n", L"2");
    auto back = read(built.toBytes());
    EXPECT_FALSE(back->hasSection(L"X"));
    // The entry after the injected text still reads correctly, so the line structure survived.
    EXPECT_EQ(back->getValue(L"S", L"n").str(), L"2");
}

}  // namespace
