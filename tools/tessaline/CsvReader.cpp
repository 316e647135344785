/*
 * Turns CSV text into records in one forward pass, with a cursor and a line counter shared by the
 * parsing steps. Parse drops blank lines and leaves the rest to ReadRecord, which collects fields
 * until a line end or the end of the text. The first failure stops the pass: it fills the error,
 * and records read before it stay in the output.
 */
#include "CsvReader.h"

namespace tessaline {
namespace {

class CsvParser {
public:
    CsvParser(const std::string& text, std::vector<CsvRecord>& records, std::string& error)
        : text_(text), records_(records), error_(error) {}

    bool Parse() {
        if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0)
            at_ = 3;
        while (at_ < text_.size()) {
            if (SkipLineEnd())
                continue;  // a blank line
            if (!ReadRecord())
                return false;
        }
        return true;
    }

private:
    // Consumes one CR LF or LF at the cursor.
    bool SkipLineEnd() {
        // A lone CR is no line end: in an unquoted field it stays as text.
        if (text_.compare(at_, 2, "\r\n") == 0) {
            at_ += 2;
        } else if (text_[at_] == '\n') {
            ++at_;
        } else {
            return false;
        }
        ++line_;
        return true;
    }

    bool ReadRecord() {
        // The line is taken now, since a quoted field may move line_ on before the record ends.
        CsvRecord record{line_, {}};
        for (;;) {
            std::string field;
            if (!ReadField(field))
                return false;
            record.fields.push_back(std::move(field));
            if (at_ < text_.size() && text_[at_] == ',') {
                // A comma promises one more field, so a, at the end of the text gives "a" and an
                // empty field.
                ++at_;
                continue;
            }
            if (at_ < text_.size() && !SkipLineEnd())
                return Fail("text after a closing quote");
            records_.push_back(std::move(record));
            return true;
        }
    }

    // Reads up to the next comma or line end outside quotes.
    bool ReadField(std::string& field) {
        if (at_ < text_.size() && text_[at_] == '"')
            return ReadQuotedField(field);
        while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\n' &&
               text_.compare(at_, 2, "\r\n") != 0) {
            if (text_[at_] == '"')
                return Fail("a double quote inside a field that does not start with one");
            field += text_[at_++];
        }
        return true;
    }

    bool ReadQuotedField(std::string& field) {
        const size_t opened = line_;
        ++at_;
        for (;;) {
            if (at_ == text_.size()) {
                // Name the line of the opening quote; line_ may have run on to the end of the
                // text.
                line_ = opened;
                return Fail("a quoted field is not closed");
            }
            const char c = text_[at_++];
            if (c == '"') {
                // A doubled quote stands for one: "a""b" reads as a"b.
                if (at_ < text_.size() && text_[at_] == '"') {
                    field += '"';
                    ++at_;
                    continue;
                }
                return true;
            }
            // A CR LF inside quotes counts once, at its LF, and both characters are kept.
            if (c == '\n')
                ++line_;
            field += c;
        }
    }

    bool Fail(const std::string& what) {
        error_ = "line " + std::to_string(line_) + ": " + what;
        return false;
    }

    const std::string& text_;
    std::vector<CsvRecord>& records_;
    std::string& error_;
    size_t at_ = 0;
    size_t line_ = 1;
};

}  // namespace

bool ReadCsv(const std::string& text, std::vector<CsvRecord>& records, std::string& error) {
    records.clear();
    return CsvParser(text, records, error).Parse();
}

}  // namespace tessaline
