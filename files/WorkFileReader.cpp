#include "files/WorkFileReader.h"

#include <QCoreApplication>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/ColorText.h"
#include "files/Common.h"
#include "files/InputFile.h"
#include "files/IntegerText.h"
#include "files/WorkFileInput.h"
#include "model/Limits.h"
#include "platform/Errors.h"

// The file is read as a stream of parser events and never held as a document tree: what
// stays in memory is the table being built and one cell's attributes and text. The events
// are taken the way the document tree would show them: the first `Title` and `Grid` under
// the root, every child node of `Grid` a column, every child node of a column a cell,
// where a child node is an element, a comment, a processing instruction, a CDATA section
// or a run of text that is not only white space.

namespace {

constexpr qint64 kPieceSize = 256 * 1024;

// Where the bytes come from; read twice at most (again only for an error's line text, or
// when a column comes before the first `Col`).
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // The next bytes; an empty result at the end. Throws when the file cannot be read.
    virtual QByteArrayView Next() = 0;
    virtual void Rewind() = 0;
};

class MemorySource : public ByteSource {
  public:
    explicit MemorySource(QByteArrayView bytes) : bytes_(bytes) {}
    QByteArrayView Next() override {
        const QByteArrayView piece =
            bytes_.sliced(pos_, std::min(kPieceSize, bytes_.size() - pos_));
        pos_ += piece.size();
        return piece;
    }
    void Rewind() override { pos_ = 0; }

  private:
    QByteArrayView bytes_;
    qsizetype pos_ = 0;
};

class FileSource : public ByteSource {
  public:
    explicit FileSource(const QString& path) : file_(path, path) { buffer_.resize(kPieceSize); }
    QByteArrayView Next() override {
        return QByteArrayView(buffer_.constData(), file_.Read(buffer_.data(), kPieceSize));
    }
    void Rewind() override { file_.Rewind(); }

  private:
    TInputFile file_;
    QByteArray buffer_;
};

QString NotSimpleTextMessage() {
    return QCoreApplication::translate("WorkFileReader", "要素は単純テキストノードを含んでいません");
}

bool IsBlank(const char* s, int n) {
    for (int i = 0; i < n; ++i)
        if (s[i] != ' ' && s[i] != '\t' && s[i] != '\n' && s[i] != '\r') return false;
    return true;
}

// The line (from 1) of the file for an error message: its first 40 characters.
QString LineStart(ByteSource& source, WorkFileEncoding encoding, int line) {
    if (line < 1) return {};
    source.Rewind();
    QByteArray text;
    int current = 1;
    for (QByteArrayView piece = source.Next(); !piece.isEmpty(); piece = source.Next()) {
        for (qsizetype i = 0; i < piece.size(); ++i) {
            const char c = piece[i];
            if (c == '\n') {
                if (current == line) goto done;
                ++current;
            } else if (current == line) {
                text.append(c);
                if (text.size() >= 400) goto done;  // more than 40 characters in any encoding
            }
        }
    }
done:
    if (text.endsWith('\r')) text.chop(1);
    return DecodeLine(text, encoding).left(40);
}

enum class CellAttribute {
    Height,
    FontName,
    FontSize,
    FontColor,
    BackColor,
    WFormat,
    Bold,
    Italic,
    Underline,
    Other
};

// A cell's attribute by its name, told apart by the first letters before the one
// comparison that decides: each cell has nine of them.
CellAttribute CellAttributeOf(const char* name) {
    auto is = [name](const char* full, CellAttribute attribute) {
        return std::strcmp(name, full) == 0 ? attribute : CellAttribute::Other;
    };
    switch (name[0]) {
        case 'h':
            return is("height", CellAttribute::Height);
        case 'w':
            return is("wformat", CellAttribute::WFormat);
        case 'b':
            return is("backcolor", CellAttribute::BackColor);
        case 'f':
            if (name[1] == '_') {
                if (name[2] == 'b') return is("f_bold", CellAttribute::Bold);
                if (name[2] == 'i') return is("f_italic", CellAttribute::Italic);
                return is("f_underline", CellAttribute::Underline);
            }
            if (std::strncmp(name, "font", 4) != 0) return CellAttribute::Other;
            if (name[4] == 'n') return is("fontname", CellAttribute::FontName);
            if (name[4] == 's') return is("fontsize", CellAttribute::FontSize);
            return is("fontcolor", CellAttribute::FontColor);
        default:
            return CellAttribute::Other;
    }
}

bool IsYes(const char* value, size_t size) {
    return size == 3 && std::memcmp(value, "yes", 3) == 0;
}

// Font names repeat across a table and are converted once; a table holds few of them.
// The last one found is tried first, as neighbouring cells mostly share their font.
struct FontNameCache {
    QHash<QByteArray, QString> names;
    std::string lastKey;
    QString last;
};

// What one pass over the file finds and builds.
class TableBuilder {
  public:
    TableBuilder(bool countOnly, std::optional<std::int64_t> knownRows)
        : countOnly_(countOnly), storing_(!countOnly) {
        if (knownRows) SetRowCount(*knownRows);
    }

    // Parser events.
    void StartElement(const xmlChar* name, int attributeCount, const xmlChar** attributes);
    void EndElement();
    void Characters(const xmlChar* text, int size);
    void OtherNode();

    bool restartNeeded = false;  // a column came before the first `Col` with cells
    bool rootSeen = false;

    // The checks in the order the table is built, then the table itself.
    void Finish(TTable& table);
    std::optional<std::int64_t> FirstColumnRowCount() const { return rowCount_; }
    // Whether texts carry the marks of refused characters (see WorkFileInput).
    void SetMarks(bool marks) { marks_ = marks; }

  private:
    struct PendingCell {
        bool element = false;
        bool notSimple = false;
        std::string text;
        std::string height, fontName, fontSize, fontColor, backColor, wFormat;
        bool bold = false, italic = false, underline = false;
    };

    void FlushText();
    void StartColumn(bool element, bool isCol, const std::string& width);
    void EndColumn();
    void StartCell(bool element, int attributeCount, const xmlChar** attributes);
    void EndCell();
    void StoreCell(TCellInfo&& cell, int row, int height);
    void SetRowCount(std::int64_t rows);
    void EnsureColumn(int col);
    void Fail(const QString& message) {
        if (!cellError_) cellError_ = message;
        storing_ = false;
    }
    QString Text(const std::string& utf8) const {
        return TextFromParser(utf8.data(), static_cast<qsizetype>(utf8.size()), marks_);
    }
    int SizeValue(const std::string& value, int fallback);
    std::int32_t IntegerValue(const std::string& value, std::int32_t fallback);
    TColor ColorValue(const std::string& value, TColor fallback);
    QString FontName(const std::string& value);

    bool marks_ = false;
    const bool countOnly_;
    bool storing_;

    int depth_ = 0;
    bool inTitle_ = false, inGrid_ = false, inColumn_ = false, inCell_ = false;
    bool titleSeen_ = false, gridSeen_ = false;

    // The text run in progress: the texts that matter are collected, the others only
    // tested for white space.
    std::string run_;
    bool runAny_ = false, runNonBlank_ = false;

    bool titleNotSimple_ = false;
    std::string titleText_;
    std::optional<QString> titleError_;
    QString title_;

    std::int64_t columns_ = 0;  // child nodes of Grid so far
    bool colFound_ = false, readingFirstCol_ = false;
    std::optional<std::int64_t> rowCount_;  // child nodes of the first Col
    int rows_ = 0;                          // the grid's row count, once known
    std::int64_t cellIndex_ = 0;
    bool cellsAllowed_ = true;  // false past a limit that the shape checks will refuse
    PendingCell cell_;

    std::vector<int> widths_;
    std::vector<int> heights_;  // -1 where no cell set the height
    std::vector<int> cellsInColumn_;
    std::vector<TCellInfo> firstColumn_;  // the first Col's cells while its length is unknown
    TCellInfoArray cells_;
    std::optional<QString> cellError_;
    FontNameCache fontNames_;
};

void TableBuilder::FlushText() {
    if (!runAny_) return;
    const bool nonBlank = runNonBlank_;
    runAny_ = runNonBlank_ = false;
    if (inCell_ && depth_ == 4) {
        cell_.text += run_;
    } else if (inTitle_ && depth_ == 2) {
        titleText_ += run_;
    } else if (nonBlank && inColumn_ && depth_ == 3) {
        StartCell(false, 0, nullptr);
        cell_.text = run_;
        EndCell();
    } else if (nonBlank && inGrid_ && depth_ == 2) {
        StartColumn(false, false, {});
        EndColumn();
    }
    run_.clear();
}

void TableBuilder::Characters(const xmlChar* text, int size) {
    const char* s = reinterpret_cast<const char*>(text);
    runAny_ = true;
    if (!runNonBlank_ && !IsBlank(s, size)) runNonBlank_ = true;
    if (countOnly_) return;
    if ((inCell_ && depth_ == 4) || (inTitle_ && depth_ == 2) || (inColumn_ && depth_ == 3))
        run_.append(s, static_cast<size_t>(size));
}

void TableBuilder::StartElement(const xmlChar* name, int attributeCount,
                                const xmlChar** attributes) {
    FlushText();
    ++depth_;
    const char* n = reinterpret_cast<const char*>(name);
    if (depth_ == 1) {
        rootSeen = true;
    } else if (depth_ == 2) {
        if (!titleSeen_ && std::strcmp(n, "Title") == 0) {
            titleSeen_ = inTitle_ = true;
        } else if (!gridSeen_ && std::strcmp(n, "Grid") == 0) {
            gridSeen_ = inGrid_ = true;
        }
    } else if (inTitle_ && depth_ == 3) {
        titleNotSimple_ = true;
    } else if (inGrid_ && depth_ == 3) {
        std::string width;
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar** a = attributes + 5 * i;
            if (std::strcmp(reinterpret_cast<const char*>(a[0]), "width") == 0)
                width.assign(reinterpret_cast<const char*>(a[3]), static_cast<size_t>(a[4] - a[3]));
        }
        StartColumn(true, std::strcmp(n, "Col") == 0, width);
        inColumn_ = true;
    } else if (inColumn_ && depth_ == 4) {
        StartCell(true, attributeCount, attributes);
        inCell_ = true;
    } else if (inCell_ && depth_ == 5) {
        cell_.notSimple = true;
    }
}

void TableBuilder::EndElement() {
    FlushText();
    if (inCell_ && depth_ == 4) {
        inCell_ = false;
        EndCell();
    } else if (inColumn_ && depth_ == 3) {
        inColumn_ = false;
        EndColumn();
    } else if (inGrid_ && depth_ == 2) {
        inGrid_ = false;
    } else if (inTitle_ && depth_ == 2) {
        inTitle_ = false;
        if (titleNotSimple_) {
            titleError_ = NotSimpleTextMessage();
            storing_ = false;
        } else if (!countOnly_ &&
                   !IsBlank(titleText_.data(), static_cast<int>(titleText_.size()))) {
            title_ = ConvertSpecialChars(Text(titleText_), false);
        }
        titleText_.clear();
    }
    --depth_;
}

void TableBuilder::OtherNode() {
    FlushText();
    if (inCell_ && depth_ == 4) {
        cell_.notSimple = true;
    } else if (inTitle_ && depth_ == 2) {
        titleNotSimple_ = true;
    } else if (inColumn_ && depth_ == 3) {
        StartCell(false, 0, nullptr);
        cell_.notSimple = true;
        EndCell();
    } else if (inGrid_ && depth_ == 2) {
        StartColumn(false, false, {});
        EndColumn();
    }
}

void TableBuilder::SetRowCount(std::int64_t rows) {
    rowCount_ = rows;
    rows_ = static_cast<int>(std::clamp<std::int64_t>(rows, 1, Limits::kMaxRows));
    if (rows > Limits::kMaxRows) cellsAllowed_ = false;
}

void TableBuilder::StartColumn(bool element, bool isCol, const std::string& width) {
    ++columns_;
    cellIndex_ = 0;
    readingFirstCol_ = false;
    if (isCol && !colFound_) {
        colFound_ = true;
        readingFirstCol_ = !rowCount_.has_value();
    }
    if (columns_ > Limits::kMaxColumns) cellsAllowed_ = false;
    if (!storing_ || !cellsAllowed_) return;
    const int w =
        element ? SizeValue(width, TGridShape::kDefaultColWidth) : TGridShape::kDefaultColWidth;
    if (!storing_) return;
    widths_.push_back(w);
    cellsInColumn_.push_back(0);
}

void TableBuilder::EndColumn() {
    if (!readingFirstCol_) return;
    readingFirstCol_ = false;
    SetRowCount(cellIndex_);
    if (!storing_ || !cellsAllowed_) return;
    const int col = static_cast<int>(columns_ - 1);
    EnsureColumn(col);
    if (!cellsAllowed_) return;
    auto& column = cells_[col];
    for (size_t j = 0; j < firstColumn_.size(); ++j) column[j] = std::move(firstColumn_[j]);
    cellsInColumn_[static_cast<size_t>(col)] = static_cast<int>(firstColumn_.size());
    firstColumn_ = {};
}

void TableBuilder::EnsureColumn(int col) {
    if (col < cells_.ColCount()) return;
    if (static_cast<std::int64_t>(col + 1) * rows_ > Limits::kMaxCells) {
        cellsAllowed_ = false;  // the shape checks refuse this table
        return;
    }
    // Grown by a quarter at a time: resizing visits every column.
    const std::int64_t most =
        std::min<std::int64_t>(Limits::kMaxColumns, Limits::kMaxCells / rows_);
    const std::int64_t cols = std::min<std::int64_t>(
        most, std::max<std::int64_t>(col + 1, cells_.ColCount() + cells_.ColCount() / 4 + 1));
    cells_.Resize(static_cast<int>(cols), rows_);
}

void TableBuilder::StartCell(bool element, int attributeCount, const xmlChar** attributes) {
    ++cellIndex_;
    if (countOnly_) return;
    if (!rowCount_ && !readingFirstCol_ && storing_) {
        // A column before the first Col holds cells: the row count is needed to place them,
        // so the file is read again once it is known.
        restartNeeded = true;
        return;
    }
    PendingCell& c = cell_;
    c.element = element;
    c.notSimple = false;
    c.text.clear();
    c.height.clear();
    c.fontName.clear();
    c.fontSize.clear();
    c.fontColor.clear();
    c.backColor.clear();
    c.wFormat.clear();
    c.bold = c.italic = c.underline = false;
    for (int i = 0; i < attributeCount; ++i) {
        const xmlChar** a = attributes + 5 * i;
        const char* value = reinterpret_cast<const char*>(a[3]);
        const auto size = static_cast<size_t>(a[4] - a[3]);
        switch (CellAttributeOf(reinterpret_cast<const char*>(a[0]))) {
            case CellAttribute::Height:
                c.height.assign(value, size);
                break;
            case CellAttribute::FontName:
                c.fontName.assign(value, size);
                break;
            case CellAttribute::FontSize:
                c.fontSize.assign(value, size);
                break;
            case CellAttribute::FontColor:
                c.fontColor.assign(value, size);
                break;
            case CellAttribute::BackColor:
                c.backColor.assign(value, size);
                break;
            case CellAttribute::WFormat:
                c.wFormat.assign(value, size);
                break;
            case CellAttribute::Bold:
                c.bold = IsYes(value, size);
                break;
            case CellAttribute::Italic:
                c.italic = IsYes(value, size);
                break;
            case CellAttribute::Underline:
                c.underline = IsYes(value, size);
                break;
            case CellAttribute::Other:
                break;
        }
    }
}

// The fields in the order the cell is assigned, so the first failure is the one reported.
void TableBuilder::EndCell() {
    if (countOnly_ || restartNeeded || !storing_) return;
    const std::int64_t row = cellIndex_ - 1;
    if (readingFirstCol_ && row >= Limits::kMaxRows) cellsAllowed_ = false;
    if (!cellsAllowed_) return;
    const PendingCell& c = cell_;
    const int height = SizeValue(c.height, TGridShape::kDefaultRowHeight);
    if (!storing_) return;
    if (!readingFirstCol_ && row >= rows_)
        return Fail(QCoreApplication::translate("WorkFileReader", "グリッドインデックス が範囲を超えています"));
    if (c.notSimple) return Fail(NotSimpleTextMessage());
    TCellInfo cell;
    if (!IsBlank(c.text.data(), static_cast<int>(c.text.size())))
        cell.Text = ConvertSpecialChars(Text(c.text), false);
    cell.FontName = FontName(c.fontName);
    cell.FontSize = IntegerValue(c.fontSize, 9);
    if (storing_) cell.FontColor = ColorValue(c.fontColor, 0);
    if (storing_) cell.BackColor = ColorValue(c.backColor, 0xFFFFFF);
    if (storing_) cell.WFormat = IntegerValue(c.wFormat, 0);
    if (!storing_) return;
    cell.Bold = c.bold;
    cell.Italic = c.italic;
    cell.Underline = c.underline;
    StoreCell(std::move(cell), static_cast<int>(row), height);
}

void TableBuilder::StoreCell(TCellInfo&& cell, int row, int height) {
    const auto r = static_cast<size_t>(row);
    if (heights_.size() <= r) heights_.resize(r + 1, -1);
    heights_[r] = height;
    const int col = static_cast<int>(columns_ - 1);
    if (readingFirstCol_) {
        firstColumn_.push_back(std::move(cell));
        return;
    }
    EnsureColumn(col);
    if (!cellsAllowed_) return;
    cells_[col][r] = std::move(cell);
    cellsInColumn_[static_cast<size_t>(col)] = row + 1;
}

// The numbers and colours are read from the parser's bytes as they stand: their texts are
// ASCII, and ParseIntegerUtf8 and ParseColorUtf8 take a text exactly as their text forms
// would take its conversion, marks and all. Only a refused value is converted, for its
// message.
int TableBuilder::SizeValue(const std::string& value, int fallback) {
    if (value.empty()) return fallback;
    const int size = ParseIntegerUtf8(QByteArrayView(value)).value_or(fallback);
    try {
        Limits::CheckCellSize(size);
    } catch (const TabulonError& e) {
        Fail(e.Message());
    }
    return size;
}

std::int32_t TableBuilder::IntegerValue(const std::string& value, std::int32_t fallback) {
    if (value.empty()) return fallback;
    if (const auto number = ParseIntegerUtf8(QByteArrayView(value))) return *number;
    Fail(NotAnIntegerMessage(Text(value)));
    return fallback;
}

TColor TableBuilder::ColorValue(const std::string& value, TColor fallback) {
    if (value.empty()) return fallback;
    if (const auto color = ParseColorUtf8(QByteArrayView(value))) return *color;
    Fail(NotAnIntegerMessage(Text(value)));
    return fallback;
}

QString TableBuilder::FontName(const std::string& value) {
    if (value.empty()) return {};
    FontNameCache& cache = fontNames_;
    if (value == cache.lastKey) return cache.last;
    const QByteArray key =
        QByteArray::fromRawData(value.data(), static_cast<qsizetype>(value.size()));
    auto it = cache.names.constFind(key);
    if (it == cache.names.constEnd())
        it = cache.names.insert(QByteArray(value.data(), static_cast<qsizetype>(value.size())),
                                Text(value));
    cache.lastKey = value;
    cache.last = *it;
    return cache.last;
}

void TableBuilder::Finish(TTable& table) {
    if (!rootSeen) throw TabulonError(QCoreApplication::translate("WorkFileReader", "作業ファイルに要素がありません"));
    if (titleError_) throw TabulonError(*titleError_);
    Limits::CheckShape(columns_, 1);
    const std::int64_t rows = rowCount_.value_or(0);
    Limits::CheckShape(std::max<std::int64_t>(columns_, 1), rows);
    if (cellError_) throw TabulonError(*cellError_);
    // Without a Col the lookup appends one after the other columns, past the grid.
    if (!colFound_ && columns_ > 0) ThrowGridIndexOutOfRange();

    // Everything is checked: only now is the table changed. Cells the file does not reach
    // keep what the table held at that position.
    TGridShape& grid = table.Grid;
    grid.SetColCount(static_cast<int>(columns_));
    grid.SetRowCount(static_cast<int>(rows));
    const int cols = grid.ColCount();
    const int rowCount = grid.RowCount();
    cells_.Resize(cols, rowCount);
    const TCellInfoArray& old = table.CellInfo;
    for (int i = 0; i < cols; ++i) {
        const int reached = i < static_cast<int>(cellsInColumn_.size())
                                ? cellsInColumn_[static_cast<size_t>(i)]
                                : 0;
        if (i >= old.ColCount()) continue;
        for (int j = reached; j < std::min(rowCount, old.RowCount()); ++j) cells_[i][j] = old[i][j];
    }
    table.CellInfo = std::move(cells_);
    table.Title = title_;
    for (size_t i = 0; i < widths_.size(); ++i) grid.SetColWidth(static_cast<int>(i), widths_[i]);
    if (!colFound_) grid.SetColWidth(0, TGridShape::kDefaultColWidth);
    for (size_t j = 0; j < heights_.size() && j < static_cast<size_t>(rowCount); ++j)
        if (heights_[j] >= 0) grid.SetRowHeight(static_cast<int>(j), heights_[j]);
}

// --- the parser ---

struct ParseError {
    QString reason;
    int line = 0;
};

// What the parser's callbacks reach through the context.
struct PassState {
    TableBuilder* builder;
    std::optional<ParseError> firstFatal;
    std::optional<ParseError> firstError;
    // The first failure of a callback, raised again once the parser has returned.
    std::exception_ptr failure;
    WorkFileCallbackProbe probe = nullptr;  // null in the program
};

PassState& State(void* context) {
    return *static_cast<PassState*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

// Where a callback may stop the parser. From its content events (elements, texts, comments)
// the parser expects to be stopped and checks for it on return. Its error reports and entity
// lookups come from deep inside its reading, where stopping frees input it still reads:
// those only keep the failure, and the parser is stopped at its next event; meanwhile every
// callback does nothing, and the read callback gives no more input.
enum class StopAt { Now, NextEvent };

// Runs a callback's work so that no exception leaves it: the first failure is kept for
// Parse, and no work runs after it.
template <typename Work>
void Guarded(void* context, WorkFileCallback callback, StopAt stop, Work&& work) noexcept {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
    PassState& state = State(context);
    if (!state.failure) {
        try {
            if (state.probe) state.probe(callback);
            work();
            return;
        } catch (...) {
            state.failure = std::current_exception();
        }
    }
    if (stop == StopAt::Now) xmlStopParser(ctxt);
}

void StopWhenRestarting(void* context) {
    if (State(context).builder->restartNeeded)
        xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

void OtherNode(void* context) {
    State(context).builder->OtherNode();
    StopWhenRestarting(context);
}

void OnStartElement(void* context, const xmlChar* localName, const xmlChar*, const xmlChar*, int,
                    const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
    Guarded(context, WorkFileCallback::StartElement, StopAt::Now, [&] {
        State(context).builder->StartElement(localName, attributeCount, attributes);
        StopWhenRestarting(context);
    });
}

void OnEndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    Guarded(context, WorkFileCallback::EndElement, StopAt::Now, [&] {
        State(context).builder->EndElement();
        StopWhenRestarting(context);
    });
}

void OnCharacters(void* context, const xmlChar* text, int size) {
    Guarded(context, WorkFileCallback::Characters, StopAt::Now,
            [&] { State(context).builder->Characters(text, size); });
}

void OnComment(void* context, const xmlChar*) {
    Guarded(context, WorkFileCallback::Comment, StopAt::Now, [&] {
        if (static_cast<xmlParserCtxtPtr>(context)->inSubset == 0) OtherNode(context);
    });
}

void OnProcessingInstruction(void* context, const xmlChar*, const xmlChar*) {
    Guarded(context, WorkFileCallback::ProcessingInstruction, StopAt::Now, [&] {
        if (static_cast<xmlParserCtxtPtr>(context)->inSubset == 0) OtherNode(context);
    });
}

void OnCData(void* context, const xmlChar*, int) {
    Guarded(context, WorkFileCallback::CData, StopAt::Now, [&] { OtherNode(context); });
}

// An entity the parser cannot expand (one not declared where that is allowed) stays a node
// of its own, as in a document tree.
void OnReference(void* context, const xmlChar*) {
    Guarded(context, WorkFileCallback::Reference, StopAt::Now, [&] { OtherNode(context); });
}

// External entities are declared but never loaded; a reference to one stands as a node.
// After a failure no entity is found, so the parser goes no further into one.
xmlEntityPtr OnGetEntity(void* context, const xmlChar* name) {
    xmlEntityPtr entity = nullptr;
    Guarded(context, WorkFileCallback::GetEntity, StopAt::NextEvent, [&] {
        entity = xmlSAX2GetEntity(context, name);
        auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
        if (entity && entity->etype == XML_EXTERNAL_GENERAL_PARSED_ENTITY && ctxt->inSubset == 0 &&
            ctxt->instate == XML_PARSER_CONTENT)
            OtherNode(context);
    });
    return State(context).failure ? nullptr : entity;
}

// The parser's first error is the one reported; later ones are often its consequences.
void OnError(void* context, xmlErrorPtr error) {
    if (!context || !error || error->level < XML_ERR_ERROR) return;
    // An error while the context is made comes before it knows this pass; its creation
    // fails then, which Parse reports.
    if (!static_cast<xmlParserCtxtPtr>(context)->_private) return;
    Guarded(context, WorkFileCallback::Error, StopAt::NextEvent, [&] {
        PassState& state = State(context);
        std::optional<ParseError>& slot =
            error->level == XML_ERR_FATAL ? state.firstFatal : state.firstError;
        if (slot) return;
        slot = ParseError{error->message ? QString::fromUtf8(error->message).trimmed()
                                         : QStringLiteral("XML document is not well-formed"),
                          error->line};
    });
}

struct ContextDeleter {
    void operator()(xmlParserCtxt* ctxt) const {
        if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc);
        xmlFreeParserCtxt(ctxt);
    }
};
using ContextPtr = std::unique_ptr<xmlParserCtxt, ContextDeleter>;

xmlSAXHandler MakeHandler() {
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    xmlSAXVersion(&sax, 2);  // the document type, entity and start/end document handlers
    sax.startElementNs = OnStartElement;
    sax.endElementNs = OnEndElement;
    sax.startElement = nullptr;
    sax.endElement = nullptr;
    sax.characters = OnCharacters;
    sax.ignorableWhitespace = OnCharacters;
    sax.comment = OnComment;
    sax.processingInstruction = OnProcessingInstruction;
    sax.cdataBlock = OnCData;
    sax.reference = OnReference;
    sax.getEntity = OnGetEntity;
    sax.serror = OnError;
    sax.error = nullptr;
    sax.warning = nullptr;
    sax.fatalError = nullptr;
    return sax;
}

enum class PassOutcome { Done, Restart };

// The parser pulls the file through this, piece by piece, in the form WorkFileInput gives.
struct PullState {
    ByteSource* source = nullptr;
    WorkFileInput* input = nullptr;
    QByteArray first;  // the piece read to see the encoding, fed first
    bool firstPending = true;
    QByteArray fed;
    qsizetype fedPos = 0;
    bool ended = false;
    bool onlyWhiteSpace = true;
    PassState* pass = nullptr;  // where a read error is kept, as any callback's failure
    // Told the bytes taken from the file so far, of its size (0 when not known).
    const TProgress* progress = nullptr;
    std::int64_t pulled = 0;
    std::int64_t total = 0;
};

int OnRead(void* context, char* buffer, int size) {
    auto& in = *static_cast<PullState*>(context);
    if (in.pass->failure) return -1;  // a callback failed: the parser is to read no further
    try {
        if (in.pass->probe) in.pass->probe(WorkFileCallback::Read);
        while (in.fedPos == in.fed.size()) {
            if (in.ended) return 0;
            in.fed.clear();
            in.fedPos = 0;
            QByteArrayView piece = in.first;
            if (!in.firstPending) piece = in.source->Next();
            in.firstPending = false;
            in.pulled += piece.size();
            ReportProgress(*in.progress, in.pulled, in.total);
            in.ended = piece.isEmpty();
            if (in.onlyWhiteSpace)
                in.onlyWhiteSpace = IsBlank(piece.data(), static_cast<int>(piece.size()));
            in.input->Convert(piece, in.ended, in.fed);
        }
        const auto n = static_cast<int>(std::min<qsizetype>(size, in.fed.size() - in.fedPos));
        std::memcpy(buffer, in.fed.constData() + in.fedPos, static_cast<size_t>(n));
        in.fedPos += n;
        return n;
    } catch (...) {
        in.pass->failure = std::current_exception();
        return -1;
    }
}

int OnClose(void*) { return 0; }

// One pass over the file. Throws the parse error as the user sees it: the parser's reason,
// the line number and the start of that line.
PassOutcome Parse(ByteSource& source, TableBuilder& builder, WorkFileCallbackProbe probe,
                  const TProgress& progress, std::int64_t total) {
    source.Rewind();
    PullState in;
    in.source = &source;
    in.progress = &progress;
    in.total = total;
    in.first = source.Next().toByteArray();
    const WorkFileEncoding encoding = DetectWorkFileEncoding(in.first);
    WorkFileInput input(encoding);
    in.input = &input;
    builder.SetMarks(input.Marks());
    xmlSAXHandler sax = MakeHandler();
    PassState state{&builder, {}, {}, {}, probe};
    in.pass = &state;

    // Text decoded here reaches the parser as UTF-8; other files are decoded by the parser.
    ContextPtr ctxt(xmlCreateIOParserCtxt(
        &sax, nullptr, OnRead, OnClose, &in,
        encoding == WorkFileEncoding::Other ? XML_CHAR_ENCODING_NONE : XML_CHAR_ENCODING_UTF8));
    if (state.failure) std::rethrow_exception(state.failure);  // a read while it was made
    if (!ctxt) throw std::bad_alloc();
    ctxt->_private = &state;
    // Internal entities are expanded (within the parser's limits), external ones are never
    // loaded and the network is never used.
    int options = XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;
    if (encoding != WorkFileEncoding::Other) options |= XML_PARSE_IGNORE_ENC;
    xmlCtxtUseOptions(ctxt.get(), options);
    ctxt->replaceEntities = 1;

    const int status = xmlParseDocument(ctxt.get());
    if (state.failure) std::rethrow_exception(state.failure);
    if (builder.restartNeeded) return PassOutcome::Restart;
    const bool parsed = status == 0 && ctxt->wellFormed;
    if ((!parsed || !builder.rootSeen) && in.onlyWhiteSpace && in.ended)
        throw TabulonError(QCoreApplication::translate("WorkFileReader", "ファイルに XML 文書がありません"));
    if (parsed) return PassOutcome::Done;

    const std::optional<ParseError>& error = state.firstFatal ? state.firstFatal : state.firstError;
    const ParseError shown =
        error ? *error : ParseError{QStringLiteral("XML document is not well-formed"), 0};
    throw TabulonError(shown.reason + u'\n' + QCoreApplication::translate("WorkFileReader", "行: %1").arg(shown.line) +
                       u'\n' + LineStart(source, encoding, shown.line));
}

void Read(ByteSource& source, TTable& table, WorkFileCallbackProbe probe,
          const TProgress& progress, std::int64_t total) {
    // A non-storing pass finds nothing the main pass would not; a pass is repeated only
    // when a column before the first Col holds cells.
    {
        TableBuilder builder(false, std::nullopt);
        if (Parse(source, builder, probe, progress, total) == PassOutcome::Done) {
            builder.Finish(table);
            return;
        }
    }
    TableBuilder counter(true, std::nullopt);
    Parse(source, counter, probe, progress, total);
    TableBuilder builder(false, counter.FirstColumnRowCount().value_or(0));
    Parse(source, builder, probe, progress, total);
    builder.Finish(table);
}

}  // namespace

void ReadWorkFileBytes(const QByteArray& bytes, TTable& table, WorkFileCallbackProbe probe,
                       const TProgress& progress) {
    MemorySource source(bytes);
    Read(source, table, probe, progress, bytes.size());
}

void ReadWorkFile(const QString& path, TTable& table, WorkFileCallbackProbe probe,
                  const TProgress& progress) {
    FileSource source(path);
    Read(source, table, probe, progress, QFileInfo(path).size());
}
