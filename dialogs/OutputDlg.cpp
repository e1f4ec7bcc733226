#include "dialogs/OutputDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSettings>
#include <QSpinBox>
#include <algorithm>
#include <iterator>
#include <vector>

#include "dialogs/Dialogs.h"
#include "dialogs/PreviewDlg.h"
#include "dialogs/ProgressDlg.h"
#include "output/OutputRun.h"
#include "output/PageCutter.h"
#include "output/PageFiles.h"
#include "output/PageFormats.h"
#include "output/PagePlan.h"
#include "platform/WindowStyle.h"
#include "platform/AccessibleNames.h"
#include "platform/ComboAccessible.h"

namespace {

// One radio button: its caption and its object name.
struct TRadioItem {
    QString caption;
    // Read as Latin-1, so object names are plain ASCII here, while captions may hold any text.
    const char* name;
};

// A group box of radio buttons, the first checked; a button's id is its place in `items`.
// The group box is named `name` + "Group", the button group `name` + "Buttons".
QGroupBox* RadioGroup(QWidget* parent, const QString& caption, const QString& name,
                      const QRect& geometry, const std::vector<TRadioItem>& items,
                      QButtonGroup*& group, int firstTop, int step) {
    // `group` is an output: the caller's pointer receives a button group owned by the box, so it
    // lives as long as the box does. Row i stands at firstTop + step * i; for the modes, 18 and 21
    // give 18, 39, 60 and 81.
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name + QStringLiteral("Group"));
    box->setGeometry(geometry);
    group = new QButtonGroup(box);
    group->setObjectName(name + QStringLiteral("Buttons"));
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        auto* radio = new QRadioButton(items[i].caption, box);
        radio->setObjectName(QString::fromLatin1(items[i].name));
        radio->setGeometry(8, firstTop + step * i, geometry.width() - 16, 18);
        group->addButton(radio, i);
    }
    // Something is checked from the start, so checkedId() gives a real id and not -1, which Mode
    // and Order would cast to their enums. `items` must therefore not be empty.
    group->button(0)->setChecked(true);
    return box;
}

// The screens the page size list offers; the list ends with a size of one's own.
const QSize kListedPageSizes[] = {{480, 272},   {800, 480},   {1024, 600},
                                  {1072, 1448}, {1080, 1920}, {1920, 1080}};
// The list index of the entry after the listed sizes, here 6. It follows the array's length, so a
// size added there needs no change elsewhere, as long as the own-size entry is added last.
constexpr int kOwnPageSize = static_cast<int>(std::size(kListedPageSizes));

// The range is set before the value, because setValue clamps to the range in force; a new QSpinBox
// allows only 0 to 99.
QSpinBox* SpinBox(QWidget* parent, const char* name, const QRect& geometry, int minimum,
                  int maximum, int value) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

QLabel* Label(QWidget* parent, const QString& text, const QRect& geometry) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    return label;
}

}  // namespace

TOutputForm::TOutputForm(QWidget* parent) : QDialog(parent) {
    // Before the screen size and format lists exist, so that a reader hears their names.
    InstallComboAccessibility();
    setWindowTitle(tr("出力ダイアログ"));
    // The page group and the file group below the original controls.
    setFixedSize(391, 292 + 54);
    ApplyWindowStyle(this);

    // The buttons' ids are the TOutputMode and TPageOrder values.
    modeGroup_ = RadioGroup(this, tr("出力形式"), QStringLiteral("mode"),
                            QRect(24, 13, 193, 108),
                            {{tr("分割（枠優先）"), "frameFirstButton"},
                             {tr("分割（サイズ優先）"), "sizeFirstButton"},
                             {tr("縮小"), "shrinkButton"},
                             {tr("そのまま"), "asIsButton"}},
                            modeButtons_, 18, 21);
    orderGroup_ = RadioGroup(this, tr("分割時の出力ページ順"), QStringLiteral("order"),
                             QRect(24, 133, 193, 60),
                             {{QStringLiteral("a -> b -> c -> d -> e -> f …"), "acrossFirstButton"},
                              {QStringLiteral("a -> d -> g -> b -> e -> h …"), "downFirstButton"}},
                             orderButtons_, 17, 19);

    auto button = [this](const QString& caption, const char* name, const QRect& geometry) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(geometry);
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    startButton_ = button(tr("開 始..."), "startButton", QRect(224, 16, 75, 33));
    previewButton_ = button(tr("ﾌﾟﾚﾋﾞｭｰ..."), "previewButton", QRect(304, 16, 75, 33));
    cancelButton_ = button(tr("中 止"), "cancelButton", QRect(224, 56, 75, 33));
    startButton_->setProperty("Tag", 0);
    previewButton_->setProperty("Tag", 1);

    // Nine page boxes a…i, three by three, neighbours sharing their one-pixel border.
    sampleGrid_ = new QFrame(this);
    sampleGrid_->setObjectName(QStringLiteral("sampleGrid"));
    sampleGrid_->setGeometry(222, 139, 75, 51);
    sampleGrid_->setFrameStyle(QFrame::Box | QFrame::Plain);
    for (int i = 0; i < 9; ++i) {
        auto* page = new QLabel(QString(QChar(u'a' + i)), sampleGrid_);
        page->setGeometry(1 + 24 * (i % 3), 1 + 16 * (i / 3), 25, 17);
        page->setAlignment(Qt::AlignCenter);
        page->setFrameStyle(QFrame::Box | QFrame::Plain);
    }

    pageGroup_ = new QGroupBox(tr("ページ"), this);
    pageGroup_->setObjectName(QStringLiteral("pageGroup"));
    pageGroup_->setGeometry(24, 201, 355, 78);
    Label(pageGroup_, tr("画面サイズ"), QRect(8, 21, 60, 16));
    pageSizeBox_ = new QComboBox(pageGroup_);
    pageSizeBox_->setObjectName(QStringLiteral("pageSizeBox"));
    pageSizeBox_->setGeometry(70, 18, 108, 22);
    for (const QSize& size : kListedPageSizes)
        pageSizeBox_->addItem(QStringLiteral("%1 × %2").arg(size.width()).arg(size.height()));
    pageSizeBox_->addItem(tr("指定サイズ"));
    pageWidthBox_ = SpinBox(pageGroup_, "pageWidthBox", QRect(184, 18, 66, 22), kMinPageSide,
                            kMaxPageSide, kPageWidth);
    Label(pageGroup_, QStringLiteral("×"), QRect(253, 21, 12, 16));
    pageHeightBox_ = SpinBox(pageGroup_, "pageHeightBox", QRect(266, 18, 66, 22), kMinPageSide,
                             kMaxPageSide, kPageHeight);
    pageWidthBox_->setEnabled(false);
    pageHeightBox_->setEnabled(false);
    Label(pageGroup_, tr("見出し行"), QRect(8, 50, 50, 16));
    repeatRowsBox_ = SpinBox(pageGroup_, "repeatRowsBox", QRect(60, 47, 58, 22), 0, 1048576, 0);
    Label(pageGroup_, tr("見出し列"), QRect(126, 50, 50, 16));
    repeatColsBox_ = SpinBox(pageGroup_, "repeatColsBox", QRect(178, 47, 58, 22), 0, 65536, 0);
    keepAspectBox_ = new QCheckBox(tr("縦横比を保つ"), pageGroup_);
    keepAspectBox_->setObjectName(QStringLiteral("keepAspectBox"));
    keepAspectBox_->setGeometry(246, 48, 104, 20);
    keepAspectBox_->setEnabled(false);

    fileGroup_ = new QGroupBox(tr("ファイル"), this);
    fileGroup_->setObjectName(QStringLiteral("fileGroup"));
    fileGroup_->setGeometry(24, 285, 355, 48);
    Label(fileGroup_, tr("形式"), QRect(8, 20, 28, 18));
    formatBox_ = new QComboBox(fileGroup_);
    formatBox_->setObjectName(QStringLiteral("formatBox"));
    for (const TPageFormatInfo& format : PageFormats())
        formatBox_->addItem(QStringView(format.shownName).toString());
    formatBox_->setGeometry(38, 18, 80, 22);
    padNumbersBox_ = new QCheckBox(tr("番号を桁揃え"), fileGroup_);
    padNumbersBox_->setObjectName(QStringLiteral("padNumbersBox"));
    padNumbersBox_->setGeometry(136, 20, 150, 18);

    // What a screen reader says for the lists and boxes: the labels beside them.
    SetAccessibleName(pageSizeBox_, tr("画面サイズ"));
    SetAccessibleName(pageWidthBox_, tr("画面の幅"));
    SetAccessibleName(pageHeightBox_, tr("画面の高さ"));
    SetAccessibleName(repeatRowsBox_, tr("見出し行"));
    SetAccessibleName(repeatColsBox_, tr("見出し列"));
    SetAccessibleName(formatBox_, tr("形式"));
    progressWindow_ = new TProgressForm(this);
    progressWindow_->setObjectName(QStringLiteral("progressWindow"));

    connect(modeButtons_, &QButtonGroup::idClicked, this, [this] { ModeChosen(); });
    connect(pageSizeBox_, &QComboBox::currentIndexChanged, this, [this] { PageSizeChosen(); });
    connect(startButton_, &QPushButton::clicked, this, [this] { StartOrPreview(0); });
    connect(previewButton_, &QPushButton::clicked, this, [this] { StartOrPreview(1); });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(formatBox_, &QComboBox::currentIndexChanged, this, [this] { FormatChosen(); });

    // Tab follows the eye: the output kinds, the buttons beside them, the page order below,
    // then the page and file groups line by line.
    std::vector<QWidget*> chain;
    for (QAbstractButton* b : modeButtons_->buttons()) chain.push_back(b);
    chain.insert(chain.end(), {startButton_, previewButton_, cancelButton_});
    for (QAbstractButton* b : orderButtons_->buttons()) chain.push_back(b);
    chain.insert(chain.end(), {pageSizeBox_, pageWidthBox_, pageHeightBox_, repeatRowsBox_,
                               repeatColsBox_, keepAspectBox_, formatBox_, padNumbersBox_});
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) setTabOrder(chain[i], chain[i + 1]);
}

// Defined where QSettings is a complete type, as deleting it through a std::unique_ptr requires.
TOutputForm::~TOutputForm() = default;

// Takes ownership and loads the stored choices at once. With null the controls stay as they are,
// and neither choices nor the last directory are stored.
void TOutputForm::UseSettings(std::unique_ptr<QSettings> settings) {
    settings_ = std::move(settings);
    if (settings_) SetChoices(ReadOutputChoices(*settings_));
}

// Kept here because ExportPages gets only the raw pointer, which is null when no fault points were
// set.
void TOutputForm::SetFaultPoints(std::unique_ptr<TExportFaultPoints> faults) {
    faults_ = std::move(faults);
}

void TOutputForm::hideEvent(QHideEvent* event) {
    // However the dialog closes, its choices are there again at the next start.
    if (settings_) WriteOutputChoices(*settings_, Choices());
    QDialog::hideEvent(event);
}

TFileChoices TOutputForm::FileChoices() const {
    TFileChoices files;
    files.format = static_cast<TPageFormat>(formatBox_->currentIndex());
    files.padNumbers = padNumbersBox_->isChecked();
    return files;
}

TOutputChoices TOutputForm::Choices() const {
    TOutputChoices c;
    c.mode = Mode();
    c.order = Order();
    c.files = FileChoices();
    c.layout = Layout();
    return c;
}

// The mode and order must be ids of existing buttons: button() returns null for any other, and the
// result is used unchecked.
void TOutputForm::SetChoices(const TOutputChoices& c) {
    modeButtons_->button(c.mode)->setChecked(true);
    orderButtons_->button(c.order)->setChecked(true);
    formatBox_->setCurrentIndex(c.files.format);
    padNumbersBox_->setChecked(c.files.padNumbers);
    SetLayout(c.layout);  // which also enables the mode's page choices
    // Called directly because setting the format already selected emits no signal.
    FormatChosen();
}

// Only the enabled state changes: the check mark survives a visit to a one-document format, and
// FileChoices still reports it meanwhile.
void TOutputForm::FormatChosen() {
    // One document has no page numbers to pad.
    padNumbersBox_->setEnabled(
        !PageFormatOf(static_cast<TPageFormat>(formatBox_->currentIndex())).oneDocument);
}

void TOutputForm::ExportDone(const QString& directory, std::int64_t pages,
                             const QStringList& stale) {
    if (settings_) WriteLastDirectory(*settings_, directory);
    if (Exported) Exported(pages, directory);
    if (stale.isEmpty()) return;
    // The files by name, so that the answer is given knowing what goes; a removal cannot be
    // undone, so the box's default keeps them.
    constexpr qsizetype kNamed = 10;
    QString question =
        tr("以前の出力ページが %n 個残っています。削除しますか？\n", nullptr, static_cast<int>(stale.size()));
    for (qsizetype i = 0; i < std::min(stale.size(), kNamed); ++i)
        question += u'\n' + QFileInfo(stale[i]).fileName();
    if (stale.size() > kNamed)
        question += tr("\nほか %n 個", nullptr, static_cast<int>(stale.size() - kNamed));
    if (DialogsSource().ConfirmDefaultNo(question)) RemovePageFiles(stale);
}

void TOutputForm::showEvent(QShowEvent* event) {
    // The dialog's own centre is subtracted to get its top left corner: at 391 by 346 that is 195,
    // 172, so a parent centred on 800, 500 puts it at 605, 328.
    if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

// The cast holds because the buttons were added in the order of the enum's values.
TOutputMode TOutputForm::Mode() const {
    return static_cast<TOutputMode>(modeButtons_->checkedId());
}

TPageOrder TOutputForm::Order() const {
    return static_cast<TPageOrder>(orderButtons_->checkedId());
}

// Disabled controls keep their values and Layout still reads them, so going to another mode and
// back loses nothing.
void TOutputForm::ModeChosen() {
    const int mode = modeButtons_->checkedId();
    const bool split = mode == omFrameFirst || mode == omSizeFirst;
    orderGroup_->setEnabled(split);
    // As is keeps the table's own size; the headings belong to the split pages and the
    // proportions to the shrink.
    pageSizeBox_->setEnabled(mode != omAsIs);
    const bool ownSize = mode != omAsIs && pageSizeBox_->currentIndex() == kOwnPageSize;
    pageWidthBox_->setEnabled(ownSize);
    pageHeightBox_->setEnabled(ownSize);
    repeatRowsBox_->setEnabled(split);
    repeatColsBox_->setEnabled(split);
    keepAspectBox_->setEnabled(mode == omShrink);
}

void TOutputForm::PageSizeChosen() {
    const int index = pageSizeBox_->currentIndex();
    // A listed screen shows its size in the boxes; a size of one's own starts from there.
    if (index >= 0 && index < kOwnPageSize) {
        pageWidthBox_->setValue(kListedPageSizes[index].width());
        pageHeightBox_->setValue(kListedPageSizes[index].height());
    }
    ModeChosen();
}

// The size comes from the two boxes even when a listed screen is chosen, since PageSizeChosen has
// copied it there.
TPageLayout TOutputForm::Layout() const {
    TPageLayout layout;
    layout.width = pageWidthBox_->value();
    layout.height = pageHeightBox_->value();
    layout.repeatRows = repeatRowsBox_->value();
    layout.repeatCols = repeatColsBox_->value();
    layout.keepAspect = keepAspectBox_->isChecked();
    return layout;
}

void TOutputForm::SetLayout(const TPageLayout& layout) {
    const QSize size(layout.width, layout.height);
    const auto listed = std::find(std::begin(kListedPageSizes), std::end(kListedPageSizes), size);
    // A size not in the list leaves `listed` at the end, and that distance is kOwnPageSize: 1080 ×
    // 1920 selects index 4, 1000 × 700 index 6.
    pageSizeBox_->setCurrentIndex(static_cast<int>(listed - std::begin(kListedPageSizes)));
    pageWidthBox_->setValue(layout.width);
    pageHeightBox_->setValue(layout.height);
    repeatRowsBox_->setValue(layout.repeatRows);
    repeatColsBox_->setValue(layout.repeatCols);
    keepAspectBox_->setChecked(layout.keepAspect);
    // Needed even though the index was set above: an unchanged index emits nothing, and the mode
    // may have changed before this call.
    ModeChosen();
}

void TOutputForm::StartOrPreview(int tag) {
    // A click that reached the dialog while its own run is still going starts nothing.
    if (running_) return;
    // Set back on every way out, including an exception, or the dialog would refuse each later
    // run.
    const QScopedValueRollback<bool> running(running_, true);
    TDialogs& dialogs = DialogsSource();
    // A return inside the lambda ends the command but leaves the dialog open; so does a failure,
    // because accept() is then not reached.
    RunReportingFailures(dialogs, [&] {
        if (tag == otFiles) {
            const std::optional<QString> directory =
                dialogs.Directory(settings_ ? ReadLastDirectory(*settings_) : QString());
            if (!directory) return;
            const TTable& table = TableSource();
            progressWindow_->Start();
            // Covers the ways out through a stopped run or an exception. After a complete run
            // Finish is called twice, here and explicitly below, so it has to bear a second call.
            const auto hideProgress = qScopeGuard([this] { progressWindow_->Finish(); });
            const TOutputResult result = ExportPages(
                table, table.Title, Mode(), Order(), Layout(), FileChoices(), *directory,
                [this](std::int64_t done, std::int64_t total) {
                    return progressWindow_->PageDone(done, total);
                },
                faults_.get());
            // A stopped run keeps the pages it completed and returns to the dialog.
            if (result.cancelled) return;
            // Hidden now and not at the end of the scope, so the progress window is gone before
            // ExportDone may ask its question.
            progressWindow_->Finish();
            ExportDone(*directory, result.pages, result.stale);
            // Accepting hides the dialog, and hideEvent then stores the choices.
            accept();
            return;
        }
        // The table stays as it is while the preview is open: the main window cannot be
        // reached past the modal dialogs.
        const TTable& table = TableSource();
        // Set up before BeginRun, so EndRun follows even when building the plan, BeginRun or Exec
        // throws. Preview must be assigned by then.
        const auto endRun = qScopeGuard([this] { Preview->EndRun(); });
        Preview->BeginRun(table, TPagePlan(table, Mode(), Order(), Layout()), dialogs);
        dialogs.Exec(*Preview);
    });
}
