// RFC 4180 reader used by the content compiler.
#include "tools/datac/csv_reader.h"

#include "tools/datac/datac_error.h"

namespace datac {

namespace {

// Walks once through the text with a single cursor; line_ moves along with it for the error
// messages. It keeps only a view of the text and a reference to the file name, so both must
// outlive it.
class Parser {
public:
    Parser(std::string_view text, const std::string& fileName) : text_(text), file_(fileName) {
        // Without this the three bytes of the mark would become part of the first field.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    }

    std::vector<CsvRecord> Run() {
        std::vector<CsvRecord> records;
        // A line end that closes the last record leaves nothing to read, so it adds no empty
        // record.
        while (pos_ < text_.size()) {
            if (AtLineEnd()) {  // a blank line
                SkipLineEnd();
                continue;
            }
            records.push_back(ReadRecord());
        }
        return records;
    }

private:
    // Must not be called at the end of the text, as it reads the current character unchecked. A
    // lone carriage return does not count as a line end.
    bool AtLineEnd() const {
        return text_[pos_] == '\n' ||
               (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n');
    }

    void SkipLineEnd() {
        if (text_[pos_] == '\r') ++pos_;
        ++pos_;
        ++line_;
    }

    CsvRecord ReadRecord() {
        CsvRecord record;
        // Taken before reading, because a quoted field with line breaks moves line_ on.
        record.line = line_;
        while (true) {
            // A comma at the very end of the text still yields a last, empty field: "a," gives "a"
            // and "".
            record.fields.push_back(ReadField(record.line));
            if (pos_ >= text_.size()) break;
            if (text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            SkipLineEnd();  // ReadField stops only at a comma, a line end or the end of the text
            break;
        }
        return record;
    }

    std::string ReadField(int recordLine) {
        std::string field;
        if (pos_ < text_.size() && text_[pos_] == '"') return ReadQuoted(recordLine);
        while (pos_ < text_.size() && text_[pos_] != ',' && !AtLineEnd()) {
            char c = text_[pos_];
            if (c == '"') throw DatacError::At(file_, line_, "quote inside an unquoted field");
            if (c == '\r') throw DatacError::At(file_, line_, "carriage return without line feed");
            field += c;
            ++pos_;
        }
        return field;
    }

    std::string ReadQuoted(int recordLine) {
        std::string field;
        ++pos_;  // opening quote
        while (true) {
            if (pos_ >= text_.size()) {
                // Names the line where the record began, since by now line_ may be far below the
                // quote that was left open.
                throw DatacError::At(file_, recordLine, "unterminated quoted field");
            }
            char c = text_[pos_];
            if (c == '"') {
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                    field += '"';
                    pos_ += 2;
                    continue;
                }
                ++pos_;  // closing quote
                break;
            }
            // Counts line feeds only, so a CRLF inside quotes is one line; both characters stay in
            // the field.
            if (c == '\n') ++line_;
            field += c;
            ++pos_;
        }
        if (pos_ < text_.size() && text_[pos_] != ',' && !AtLineEnd()) {
            throw DatacError::At(file_, line_, "text after the closing quote of a field");
        }
        return field;
    }

    std::string_view text_;
    const std::string& file_;
    size_t pos_ = 0;
    int line_ = 1;
};

}  // namespace

std::vector<CsvRecord> ParseCsv(std::string_view text, const std::string& fileName) {
    return Parser(text, fileName).Run();
}

}  // namespace datac
