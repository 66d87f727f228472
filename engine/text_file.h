// Line readers for compared text files: the file is read once, whole, the
// encoding is detected from its first bytes, then every line comes out as
// code page 932 bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/side_load.h"
#include "engine/text_encoding.h"
#include "platform/file_reader.h"
#include "platform/file_system.h"
#include "platform/read_problem.h"

namespace pelmoraw {

// A read that failed in the middle of a file.
class FileException : public std::runtime_error {
  public:
    FileException(std::string cp932Path, int errorNumber);
    std::string FileName;  // code page 932
    int ErrorNumber;
};

class UnicodeTextFile {
  public:
    UnicodeTextFile();
    virtual ~UnicodeTextFile();
    UnicodeTextFile(const UnicodeTextFile&) = delete;
    UnicodeTextFile& operator=(const UnicodeTextFile&) = delete;

    // Reads the whole file (a regular file, or standard input for "-").
    // False when it could not be read at all, Problem() saying why; a read
    // that fails partway is reported by ReadString after the lines before it.
    bool Open(const platform::FilePath& path);
    // The same for what reading the file (ReadWholeFile) gave.
    bool Open(platform::FileBytes bytes, std::string cp932Path);
    // Reads bytes already in memory as if they were the file's (standard
    // input read elsewhere, tests). A ReadFailed problem in bytes stands for
    // a read error after them.
    void Attach(platform::FileBytes bytes, std::string cp932Path);
    [[nodiscard]] bool IsOpen() const;
    void Close();

    virtual void DetectEncoding();
    // The next line without its line end; false at end of file. Throws
    // FileException once on a read error (or a detection sample a read
    // error cut short), after which the file reads as ended.
    bool ReadString(std::string& line);
    // The same as a view: into the file's bytes where the line needs no
    // change, else into the reader's own room, valid until the next read.
    virtual bool ReadLine(std::string_view& line);
    // A guess at the lines still to come, for reserving room; at least 1.
    [[nodiscard]] size_t LinesAheadHint() const;

    [[nodiscard]] platform::ReadProblem Problem() const;
    [[nodiscard]] int ErrorNumber() const;
    // A read error cut the detection sample short: no encoding is guessed
    // from part of it, and the file gives no lines.
    [[nodiscard]] bool SampleFailed() const;
    // What the lines read so far do not show of the file's bytes.
    [[nodiscard]] const HiddenLog& Hidden() const;
    // The file's bytes as read.
    [[nodiscard]] std::string_view Bytes() const;
    // Hands the buffer of the file's bytes over; the file goes on reading
    // from it, so views of lines stay valid as long as the new owner keeps it.
    [[nodiscard]] std::unique_ptr<char[]> TakeBytes();

    bool IsUtf16 = false;

  protected:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class EncodedTextFile : public UnicodeTextFile {
  public:
    void DetectEncoding() override;
    bool ReadLine(std::string_view& line) override;
    // The next lines, at most max of them into out, where ReadLine would
    // give them as views into the file's bytes with nothing else to note
    // (code page 932 lines, or ASCII lines of UTF-8, that end in a line feed,
    // without a zero byte); 0 where the next line needs ReadLine.
    size_t ReadPlainLines(std::string_view* out, size_t max);

    TextEncoding Encoding = TextEncoding::ShiftJis;
};

}  // namespace pelmoraw
