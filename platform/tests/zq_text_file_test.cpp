#include "platform/zq_text_file.h"

#include "testsupport/temp_dir.h"

#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <functional>

using namespace util;
using testsupport::readRaw;
using testsupport::TempDir;
using testsupport::writeRaw;

namespace {

// Opens a file with the given contents for reading.
struct Reader {
    TempDir dir;
    CZqTextFile f;
    explicit Reader(const std::string& contents, char comment = ';') {
        writeRaw(dir.file("in.txt"), contents);
        EXPECT_TRUE(f.Open(dir.file("in.txt"), CZqTextFile::modeRead, nullptr, comment));
    }
};

// Runs f and returns the token error it raised (code -1 when none).
CZqFileException tokenError(const std::function<void()>& f) {
    try {
        f();
    } catch (const CZqFileException& e) {
        return e;
    }
    return CZqFileException(-1, "", "", 0, 0);
}

}  // namespace

TEST(ZqTextFile, LinesEndWithOneLineFeedWhateverTheFileHas) {
    Reader r("one\r\ntwo\nthree");
    r.f.ReadNextLine();
    EXPECT_EQ(r.f.GetLineBuffer(), "one\n");
    EXPECT_EQ(r.f.GetLineNumber(), 1);
    EXPECT_FALSE(r.f.IsExhausted());
    r.f.ReadNextLine();
    EXPECT_EQ(r.f.GetLineBuffer(), "two\n");
    r.f.ReadNextLine();
    EXPECT_EQ(r.f.GetLineBuffer(), "three\n");  // the missing line end is supplied
    EXPECT_TRUE(r.f.IsExhausted());
    EXPECT_EQ(r.f.GetLineLength(), 6u);
    try {
        r.f.ReadNextLine();
        ADD_FAILURE() << "no end of file";
    } catch (const platform::FileException& e) {
        EXPECT_EQ(e.cause(), platform::FileException::endOfFile);
    }
}

TEST(ZqTextFile, LongLinesAreReadInPieces) {
    std::string longLine(10239 + 5, 'x');
    Reader r(longLine + "\nnext\n");
    r.f.ReadNextLine();
    EXPECT_EQ(r.f.GetLineLength(), 10239u);
    r.f.ReadNextLine();
    EXPECT_EQ(r.f.GetLineBuffer(), "xxxxx\n");
    EXPECT_EQ(r.f.GetLineNumber(), 2);
    r.f.ReadNextLine();
    EXPECT_EQ(r.f.GetLineBuffer(), "next\n");
}

// Text in memory reads as the same text in a file: lines, tokens and the
// errors' token and place.
TEST(ZqTextFile, TextInMemoryReadsAsTheFile) {
    const std::string text = "12, 3.5 \"name\"\r\nabc,1\n";
    Reader file(text);
    CZqTextFile memory;
    ASSERT_TRUE(memory.OpenText("memory.txt", text));
    for (CZqTextFile* f : {&file.f, &memory}) {
        EXPECT_EQ(f->ReadInt(), 12);
        EXPECT_FLOAT_EQ(f->ReadFloat(), 3.5f);
        EXPECT_EQ(f->ReadQuotedString(false), "name");
        CZqFileException e = tokenError([&] { f->ReadInt(); });
        EXPECT_EQ(e.errorCode(), 12);
        EXPECT_EQ(e.detail(), "abc");
        EXPECT_EQ(e.line(), 2);
        EXPECT_EQ(e.column(), 4);
    }
    memory.Close();
    ASSERT_TRUE(memory.OpenText("empty.txt", ""));
    EXPECT_THROW(memory.ReadNextLine(), platform::FileException);
}

TEST(ZqTextFile, Integers) {
    Reader r("  12,34\n-5 ,6\n  ; a comment line\n  7x, 8");
    EXPECT_EQ(r.f.ReadInt(), 12);
    EXPECT_EQ(r.f.ReadInt(), 34);
    EXPECT_EQ(r.f.ReadInt(), -5);  // the blank after it is consumed with the number
    CZqFileException e = tokenError([&] { r.f.ReadInt(); });  // meets the comma
    EXPECT_EQ(e.errorCode(), 12);
    EXPECT_EQ(e.detail(), ",6");
    EXPECT_EQ(e.line(), 2);
    EXPECT_EQ(e.column(), 6);
    EXPECT_EQ(r.f.ReadInt(), 7);  // "7x" converts to 7; the comment line was skipped
    EXPECT_EQ(r.f.ReadInt(), 8);  // last line without a line end keeps its last digit
}

TEST(ZqTextFile, TokenErrorsCarryTheTokenAndPlace) {
    Reader r("abc,1\n");
    CZqFileException e = tokenError([&] { r.f.ReadInt(); });
    EXPECT_EQ(e.errorCode(), 12);
    EXPECT_EQ(e.detail(), "abc");
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.column(), 4);
    EXPECT_EQ(CZqFileException::MessageFor(12, "abc"), "Invalid Parameter: 'abc' Expecting integer.");

    Reader f("x1.5\n");
    EXPECT_EQ(tokenError([&] { f.f.ReadFloat(); }).errorCode(), 13);
}

TEST(ZqTextFile, Reals) {
    Reader r("1.5, -2e3 .25 E\n");
    EXPECT_FLOAT_EQ(r.f.ReadFloat(), 1.5f);
    EXPECT_FLOAT_EQ(r.f.ReadFloat(), -2000.0f);
    EXPECT_FLOAT_EQ(r.f.ReadFloat(), 0.25f);
    EXPECT_FLOAT_EQ(r.f.ReadFloat(), 0.0f);  // "E" may start a real; it converts to 0
}

TEST(ZqTextFile, QuotedStrings) {
    Reader r(
        "\"say \"\"hi\"\"\", next\n"          // doubled quotes
        "\"joined \"-\n"                      // continuation across a comment line
        "  ; comment\n"
        "   \"piece\",\n"
        "\"a;b\"\n");                          // comment character inside quotes is text
    EXPECT_EQ(r.f.ReadQuotedString(true), "say \"hi\"");
    EXPECT_EQ(r.f.ReadToken(true, false), "next");
    EXPECT_EQ(r.f.ReadQuotedString(true), "joined piece");
    EXPECT_EQ(r.f.ReadQuotedText(), "a;b");
}

TEST(ZqTextFile, QuotedStringErrors) {
    {
        Reader r("abc\"x\n");
        CZqFileException e = tokenError([&] { r.f.ReadQuotedString(false); });
        EXPECT_EQ(e.errorCode(), 10);
        EXPECT_EQ(e.detail(), "abc");
    }
    {
        Reader r("\"open ended\n\"x\"\n");
        CZqFileException e = tokenError([&] { r.f.ReadQuotedString(false); });
        EXPECT_EQ(e.errorCode(), 11);
        EXPECT_EQ(e.detail(), "open ended");
        EXPECT_EQ(e.line(), 1);
    }
    {
        Reader r("\"a\"-\n  b\"\n");  // continuation without an opening quote
        EXPECT_EQ(tokenError([&] { r.f.ReadQuotedString(false); }).errorCode(), 10);
    }
    {
        Reader r("\"last\"");  // closing quote is the file's last character
        EXPECT_EQ(r.f.ReadQuotedString(true), "last");
    }
}

TEST(ZqTextFile, TokensIdentifiersAndOperators) {
    Reader r("alpha beta , gamma\n two words,x\n<= == > -1\nname_1-x(3) 9lives\n");
    EXPECT_EQ(r.f.ReadToken(false, false), "alpha");
    EXPECT_EQ(r.f.ReadToken(false, false), "beta");   // the comma after the blanks is consumed
    EXPECT_EQ(r.f.ReadToken(false, false), "gamma");
    EXPECT_EQ(r.f.ReadToken(false, true), "two words");
    EXPECT_EQ(r.f.ReadToken(false, false), "x");
    EXPECT_EQ(r.f.ReadComparisonOperator(), 3);
    EXPECT_EQ(r.f.ReadComparisonOperator(), 0);  // unknown operator
    EXPECT_EQ(r.f.ReadComparisonOperator(), 2);
    CZqFileException e = tokenError([&] { r.f.ReadComparisonOperator(); });
    EXPECT_EQ(e.errorCode(), 14);
    EXPECT_EQ(e.detail(), "-1");
    EXPECT_EQ(r.f.ReadIdentifier(false), "name_1-x");
    EXPECT_EQ(r.f.GetChar(), '(');
    EXPECT_EQ(r.f.ReadInt(), 3);
    EXPECT_EQ(tokenError([&] { r.f.ReadIdentifier(false); }).errorCode(), 14);
    r.f.UngetChar();
    EXPECT_EQ(r.f.ReadIdentifier(true), "9lives");
}

TEST(ZqTextFile, Fields) {
    Reader r(",\"a,b\" rest, next\nplain field,\"open\n");
    EXPECT_EQ(r.f.ReadField(false, false), "");           // a comma: empty field
    EXPECT_EQ(r.f.ReadField(true, false), "a,b");         // quoted, then past the next comma
    EXPECT_EQ(r.f.ReadField(false, true), "next");
    EXPECT_EQ(r.f.ReadField(false, true), "plain field");
    EXPECT_EQ(r.f.ReadField(false, false), "open");      // missing closing quote ends with the line
}

TEST(ZqTextFile, PeekAndSkip) {
    Reader r("  ; c\n x, ,y\nlast\n");
    EXPECT_EQ(r.f.PeekChar(true), 'x');
    EXPECT_EQ(r.f.GetChar(), 'x');
    r.f.SkipBlanksAndCommas();
    EXPECT_EQ(r.f.GetChar(), 'y');
    EXPECT_EQ(r.f.PeekChar(true), 0);  // the last line is in the buffer: exhausted
}

TEST(ZqTextFile, SkipToTextCopiesWhatItPasses) {
    TempDir d;
    writeRaw(d.file("in.txt"), "head\nmore STOP tail\n");
    CZqTextFile in, out;
    ASSERT_TRUE(in.Open(d.file("in.txt"), CZqTextFile::modeRead));
    ASSERT_TRUE(out.Open(d.file("out.txt"), CZqTextFile::modeWrite));
    EXPECT_TRUE(in.SkipToText("STOP", &out, 1));
    EXPECT_EQ(in.ReadToken(true, false), "tail");
    out.Close();
    EXPECT_EQ(readRaw(d.file("out.txt")), "head\r\nmore STOP\r\n\r\n");
    in.Rewind();
    EXPECT_FALSE(in.SkipToText("MISSING"));
}

TEST(ZqTextFile, WritersFormatFixedWidthFields) {
    TempDir d;
    CZqTextFile w;
    ASSERT_TRUE(w.Open(d.file("w.txt"), CZqTextFile::modeWrite));
    w.WriteString("abcdef", 5, true);   // "abc" in quotes, one blank, comma
    w.WriteNewLine();
    w.WritePaddedString("ab", 6);       // ab, three blanks, comma
    w.WriteNewLine();
    w.WriteInt(42, 6, true);            // four blanks, 42, comma
    w.WriteFloat(0.5f, 5, false);
    w.WriteNewLine();
    w.WriteString("xyz", 10, false);    // unquoted: the text alone
    w.WriteString("xyz", 1, true);      // a width below 2 keeps no text
    EXPECT_EQ(w.WriteLine("end"), 4);
    w.Close();
    EXPECT_EQ(readRaw(d.file("w.txt")), "\"abc\" ,\r\nab   ,\r\n    42,  0.5\r\nxyz\"\",end\r\n");
}

TEST(ZqTextFile, LongOutputBreaksTheLineFirst) {
    TempDir d;
    CZqTextFile w;
    ASSERT_TRUE(w.Open(d.file("w.txt"), CZqTextFile::modeWrite));
    for (int i = 0; i < 10230; ++i) w.WriteChar('a');
    EXPECT_EQ(w.GetPosition(), 10230u);
    w.WriteString("0123456789", 10, true);  // 10230 + 10 >= 10240: new line first
    EXPECT_EQ(w.GetLineNumber(), 1);
    EXPECT_EQ(w.GetPosition(), 12u);  // quote, 8 characters, quote, blank, comma
    w.Close();
    const std::string text = readRaw(d.file("w.txt"));
    EXPECT_EQ(text.substr(10230, 2), "\r\n");
    EXPECT_EQ(text.substr(10232), "\"01234567\" ,");
}

TEST(ZqTextFile, SerializeReadsOrWrites) {
    TempDir d;
    {
        CZqTextFile w;
        ASSERT_TRUE(w.Open(d.file("s.txt"), CZqTextFile::modeWrite));
        int i = 17;
        float x = 2.5f;
        w.SerializeInt(i, 4);
        w.SerializeFloat(x, 6);
        w.WriteNewLine();
    }
    CZqTextFile r;
    ASSERT_TRUE(r.Open(d.file("s.txt"), CZqTextFile::modeRead));
    int i = 0;
    float x = 0;
    r.SerializeInt(i, 4);
    r.SerializeFloat(x, 6);
    EXPECT_EQ(i, 17);
    EXPECT_FLOAT_EQ(x, 2.5f);
    EXPECT_EQ(r.WriteNewLine(), r.GetLineNumber());  // nothing written while reading
}

TEST(ZqTextFile, OpenModes) {
    TempDir d;
    platform::FileException err;
    CZqTextFile f;
    EXPECT_FALSE(f.Open(d.file("missing.txt"), CZqTextFile::modeRead, &err));
    EXPECT_EQ(err.cause(), platform::FileException::fileNotFound);
    EXPECT_EQ(f.GetFileName(), d.file("missing.txt"));  // kept for reports
    EXPECT_FALSE(f.Open(d.folder(), CZqTextFile::modeRead, &err));  // a folder is no file

    ASSERT_TRUE(f.Open(d.file("a.txt"), CZqTextFile::modeAppend));  // created when missing
    f.WriteLine("one");
    f.Close();
    ASSERT_TRUE(f.Open(d.file("a.txt"), CZqTextFile::modeAppend));  // kept, written at its end
    EXPECT_FALSE(f.IsReading());
    f.WriteLine("two");
    f.Close();
    EXPECT_EQ(readRaw(d.file("a.txt")), "one\r\ntwo\r\n");
    ASSERT_TRUE(f.Open(d.file("a.txt"), 7));  // any other mode truncates
    f.Close();
    EXPECT_EQ(readRaw(d.file("a.txt")), "");
    // Stored names are found without regard to case.
    writeRaw(d.file("Mixed.TXT"), "5\n");
    ASSERT_TRUE(f.Open(d.file("mixed.txt"), CZqTextFile::modeRead));
    EXPECT_EQ(f.ReadInt(), 5);
}

TEST(ZqTextFile, DamagedAndBinaryInputGivesClearErrors) {
    // Binary bytes, NULs and a cut-off quoted string: every read ends in a
    // token error or the end of the file, never a crash.
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    const std::string inputs[] = {binary, std::string("\"abc", 4), std::string("12,\0\0\0", 6), "", "-", "\"a\"-"};
    for (const std::string& in : inputs) {
        Reader r(in);
        int errors = 0;
        for (int k = 0; k < 10000; ++k) {
            try {
                switch (k % 4) {
                case 0: r.f.ReadInt(); break;
                case 1: r.f.ReadQuotedString(true); break;
                case 2: r.f.ReadFloat(); break;
                default: r.f.ReadToken(false, false); break;
                }
            } catch (const CZqFileException&) {
                ++errors;
            } catch (const platform::FileException& e) {
                EXPECT_EQ(e.cause(), platform::FileException::endOfFile);
                break;
            }
        }
    }
}

TEST(ZqFileException, ReportText) {
    CZqFileException withPlace(38, "/data/lib.txt", "SPACE", 3, 7);
    EXPECT_EQ(withPlace.ReportText(),
              "Error Reading File:\r\n/data/lib.txt\r\nLine Number: 3\r\nColumn Number: 7\r\n"
              "Invalid Number of keywords for Command: SPACE");
    CZqFileException noPlace(36, "f.txt", "ignored", 0, 0);
    EXPECT_EQ(noPlace.ReportText(),
              "Error Reading File:\r\nf.txt\r\nLibrary Units indication not found.  Using default English units.");
    EXPECT_EQ(CZqFileException::MessageFor(0, "%s%n"), "Invalid Control Heading: '%s%n'");  // detail is no format
    EXPECT_EQ(CZqFileException::MessageFor(24, "x"), "ENDCASE Must Have A Corresponding CASE");
    EXPECT_EQ(CZqFileException::MessageFor(42, "k"), "Invalid key: 'k'");
    EXPECT_NE(CZqFileException::MessageFor(43, "k").find("43"), std::string::npos);

    platform::ScopedMessageBoxCapture capture;
    ReportZqFileException(noPlace);
    ReportZqFileException(withPlace, "Screen Error");
    ASSERT_EQ(capture.requests().size(), 2u);
    EXPECT_EQ(capture.requests()[0].caption, "File Exception");
    EXPECT_EQ(capture.requests()[1].caption, "Screen Error");
    EXPECT_EQ(capture.requests()[1].style & platform::MB_ICONMASK, platform::MB_ICONERROR);
}

TEST(FileHelpers, ExistenceCountsAndFolders) {
    TempDir d;
    writeRaw(d.file("three.txt"), "a\r\nb\nc");
    EXPECT_TRUE(FileExists(d.file("three.txt")));
    EXPECT_TRUE(FileExists(d.file("THREE.TXT")));
    EXPECT_FALSE(FileExists(d.folder()));
    EXPECT_FALSE(FileExists(""));
    EXPECT_TRUE(DirectoryExists(d.folder()));
    EXPECT_FALSE(DirectoryExists(""));
    EXPECT_EQ(CountFileLines(d.file("three.txt")), 3);
    EXPECT_EQ(CountFileLines(d.file("none.txt")), 0);
    writeRaw(d.file("empty.txt"), "");
    EXPECT_EQ(CountFileLines(d.file("empty.txt")), 0);

    const std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(CreateAndEnterDirectory(d.file("newdir/report.txt")), d.file("newdir/"));
    EXPECT_TRUE(DirectoryExists(d.file("newdir")));
    EXPECT_EQ(std::filesystem::current_path().string(), cwd);  // the process stays where it was
    EXPECT_EQ(CreateAndEnterDirectory(""), "");
    platform::ScopedMessageBoxCapture capture;
    EXPECT_EQ(CreateAndEnterDirectory(d.file("no/such/deep/x.txt")), "");
    ASSERT_EQ(capture.requests().size(), 1u);
    EXPECT_EQ(capture.requests()[0].text, "Error creating directory: " + d.file("no/such/deep/x.txt"));
}

TEST(FileHelpers, FindNumberedFile) {
    TempDir d;
    writeRaw(d.file("Logo_TL-x.jpg"), "");   // starred part not a number: skipped
    writeRaw(d.file("Logo_TL-0.jpg"), "");
    std::string pattern = d.file("Logo_TL-*.jpg");
    int number = 99;
    EXPECT_TRUE(FindNumberedFile(pattern, number));
    EXPECT_EQ(number, 0);
    EXPECT_EQ(pattern, d.file("Logo_TL-0.jpg"));

    TempDir e;
    writeRaw(e.file("Logo_TL-12.jpg"), "");
    pattern = e.file("Logo_TL-*.jpg");
    EXPECT_TRUE(FindNumberedFile(pattern, number));
    EXPECT_EQ(number, 12);

    std::string noStar = e.file("Logo_TL-12.jpg");
    EXPECT_FALSE(FindNumberedFile(noStar, number));
    EXPECT_EQ(number, -1);
    std::string noFolder = "Logo_TL-*.jpg";
    EXPECT_FALSE(FindNumberedFile(noFolder, number));
    EXPECT_EQ(noFolder, "Logo_TL-*.jpg");
}

TEST(ZqTextFile, CarriageReturnAtTheEndOfTheFileEndsTheLine) {
    Reader r("7\r");
    r.f.ReadNextLine();
    EXPECT_EQ(r.f.GetLineBuffer(), "7\n");
}

TEST(ZqTextFile, CommentCharacterInsideATokenIsText) {
    Reader r("  a;b, 5;6\n; whole line\n$x\n", ';');
    EXPECT_EQ(r.f.ReadToken(false, false), "a;b");
    EXPECT_EQ(r.f.ReadInt(), 5);  // "5;6" converts to 5
    Reader dollar("$ input-language comment\nSPACE\n", '$');
    EXPECT_EQ(dollar.f.ReadIdentifier(false), "SPACE");
    EXPECT_EQ(dollar.f.GetLineNumber(), 2);
}

TEST(ZqTextFile, TheOpeningConstructorOpensOrThrowsWithoutTheName) {
    TempDir dir;
    {
        CZqTextFile out(dir.file("made.txt"), CZqTextFile::modeWrite);
        ASSERT_TRUE(out.IsOpen());
        EXPECT_EQ(out.GetCommentChar(), ';');
        // The whole text at its full length, then the breaks (CR LF each).
        const std::string wide(300, 'x');
        EXPECT_EQ(out.WriteTextAndBreaks("abc", 2), 2);
        EXPECT_EQ(out.WriteTextAndBreaks(wide, 1), 3);
        EXPECT_EQ(out.WriteTextAndBreaks("tail", 0), 4);
    }
    EXPECT_EQ(readRaw(dir.file("made.txt")), "abc\r\n\r\n" + std::string(300, 'x') + "\r\ntail");
    try {
        CZqTextFile missing(dir.file("no/such/folder.txt"), CZqTextFile::modeRead);
        FAIL() << "no exception";
    } catch (const platform::FileException& e) {
        EXPECT_EQ(e.cause(), platform::FileException::fileNotFound);
        EXPECT_NE(e.osError(), 0);
        EXPECT_EQ(e.fileName(), "");
    }
}

// A write file whose buffered text cannot reach the disk closes with false;
// a file written whole closes with true.
TEST(ZqTextFile, CloseCheckedTellsWhetherTheTextWasStored) {
    util::CZqTextFile full;
    if (full.Open("/dev/full", util::CZqTextFile::modeWrite)) {
        full.WriteLine("short enough to stay in the buffer");
        EXPECT_FALSE(full.CloseChecked());
        EXPECT_FALSE(full.IsOpen());
    }
    const std::string path = testing::TempDir() + "/close-checked.txt";
    util::CZqTextFile ok;
    ASSERT_TRUE(ok.Open(path, util::CZqTextFile::modeWrite));
    ok.WriteLine("x");
    EXPECT_TRUE(ok.CloseChecked());
    EXPECT_TRUE(ok.CloseChecked());  // closing again: nothing to store
    std::remove(path.c_str());
}

// Written text collects in blocks before it reaches the file: the file's
// length and the text read back are the same as written piece by piece, a
// CR LF split over two pieces or a block edge stays one line end, and a
// file too large for one block comes out whole and in order.
TEST(ZqTextFile, TextWrittenInBlocksReachesTheFileWhole) {
    TempDir d;
    CZqTextFile f;
    ASSERT_TRUE(f.Open(d.file("b.txt"), CZqTextFile::modeWrite));
    f.WriteString("a\r", 10, false);
    f.WriteString("\nb\nc", 10, false);
    f.WriteChar('\r');
    f.WriteChar('\n');
    f.WriteNewLine();
    EXPECT_EQ(f.GetFileLength(), 11u);  // "a\r\nb\r\nc\r\n\r\n", handed on when asked
    std::string expected = "a\r\nb\r\nc\r\n\r\n";
    // 40,000 lines of 20 characters: 880,000 bytes, several blocks.
    for (int i = 0; i < 40000; ++i) {
        const std::string line = "line " + std::to_string(100000 + i) + " of the text";
        f.WriteLine(line.substr(0, 20));
        expected += line.substr(0, 20) + "\r\n";
    }
    EXPECT_TRUE(f.CloseChecked());
    EXPECT_EQ(readRaw(d.file("b.txt")), expected);
}
