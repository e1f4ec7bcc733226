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

#include "dialogs/Dialogs.h"
#include "dialogs/PreviewDlg.h"
#include "dialogs/ProgressDlg.h"
#include "output/OutputRun.h"
#include "output/PageCutter.h"
#include "output/PageFiles.h"
#include "output/PagePlan.h"
#include "platform/WindowStyle.h"

namespace {

QGroupBox* RadioGroup(QWidget* parent, const QString& caption, const QRect& geometry,
                      const QStringList& items, QButtonGroup*& group, int firstTop, int step) {
    auto* box = new QGroupBox(caption, parent);
    box->setGeometry(geometry);
    group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], box);
        radio->setGeometry(8, firstTop + step * i, geometry.width() - 16, 18);
        group->addButton(radio, i);
    }
    group->button(0)->setChecked(true);
    return box;
}

// The screens the page size list offers; the list ends with a size of one's own.
const QSize kListedPageSizes[] = {{480, 272},   {800, 480},   {1024, 600},
                                  {1072, 1448}, {1080, 1920}, {1920, 1080}};
constexpr int kOwnPageSize = static_cast<int>(std::size(kListedPageSizes));

QSpinBox* SpinBox(QWidget* parent, const QRect& geometry, int minimum, int maximum, int value) {
    auto* box = new QSpinBox(parent);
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
    setWindowTitle(QStringLiteral("出力ダイアログ"));
    // The page group and the file group below the original controls.
    setFixedSize(391, 292 + 54);
    ApplyWindowStyle(this);

    formatGroup_ =
        RadioGroup(this, QStringLiteral("出力形式"), QRect(24, 13, 193, 108),
                   {QStringLiteral("分割（枠優先）"), QStringLiteral("分割（サイズ優先）"),
                    QStringLiteral("縮小"), QStringLiteral("そのまま")},
                   ModeButtons, 18, 21);
    orderGroup_ = RadioGroup(this, QStringLiteral("分割時の出力ページ順"), QRect(24, 133, 193, 60),
                             {QStringLiteral("a -> b -> c -> d -> e -> f …"),
                              QStringLiteral("a -> d -> g -> b -> e -> h …")},
                             OrderButtons, 17, 19);

    auto button = [this](const QString& caption, const QRect& geometry) {
        auto* b = new QPushButton(caption, this);
        b->setGeometry(geometry);
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    startButton_ = button(QStringLiteral("開 始..."), QRect(224, 16, 75, 33));
    previewButton_ = button(QStringLiteral("ﾌﾟﾚﾋﾞｭｰ..."), QRect(304, 16, 75, 33));
    cancelButton_ = button(QStringLiteral("中 止"), QRect(224, 56, 75, 33));
    startButton_->setProperty("Tag", 0);
    previewButton_->setProperty("Tag", 1);

    // Nine page boxes a…i, three by three, neighbours sharing their one-pixel border.
    sampleGrid_ = new QFrame(this);
    sampleGrid_->setGeometry(222, 139, 75, 51);
    sampleGrid_->setFrameStyle(QFrame::Box | QFrame::Plain);
    for (int i = 0; i < 9; ++i) {
        auto* page = new QLabel(QString(QChar(u'a' + i)), sampleGrid_);
        page->setGeometry(1 + 24 * (i % 3), 1 + 16 * (i / 3), 25, 17);
        page->setAlignment(Qt::AlignCenter);
        page->setFrameStyle(QFrame::Box | QFrame::Plain);
    }

    PageGroup = new QGroupBox(QStringLiteral("ページ"), this);
    PageGroup->setGeometry(24, 201, 355, 78);
    Label(PageGroup, QStringLiteral("画面サイズ"), QRect(8, 21, 60, 16));
    PageSizeBox = new QComboBox(PageGroup);
    PageSizeBox->setGeometry(70, 18, 108, 22);
    for (const QSize& size : kListedPageSizes)
        PageSizeBox->addItem(QStringLiteral("%1 × %2").arg(size.width()).arg(size.height()));
    PageSizeBox->addItem(QStringLiteral("指定サイズ"));
    PageWidthEdit =
        SpinBox(PageGroup, QRect(184, 18, 66, 22), kMinPageSide, kMaxPageSide, kPageWidth);
    Label(PageGroup, QStringLiteral("×"), QRect(253, 21, 12, 16));
    PageHeightEdit =
        SpinBox(PageGroup, QRect(266, 18, 66, 22), kMinPageSide, kMaxPageSide, kPageHeight);
    PageWidthEdit->setEnabled(false);
    PageHeightEdit->setEnabled(false);
    Label(PageGroup, QStringLiteral("見出し行"), QRect(8, 50, 50, 16));
    RepeatRowsEdit = SpinBox(PageGroup, QRect(60, 47, 58, 22), 0, 1048576, 0);
    Label(PageGroup, QStringLiteral("見出し列"), QRect(126, 50, 50, 16));
    RepeatColsEdit = SpinBox(PageGroup, QRect(178, 47, 58, 22), 0, 65536, 0);
    KeepAspectBox = new QCheckBox(QStringLiteral("縦横比を保つ"), PageGroup);
    KeepAspectBox->setGeometry(246, 48, 104, 20);
    KeepAspectBox->setEnabled(false);

    FileGroup = new QGroupBox(QStringLiteral("ファイル"), this);
    FileGroup->setGeometry(24, 285, 355, 48);
    Label(FileGroup, QStringLiteral("形式"), QRect(8, 20, 28, 18));
    FormatBox = new QComboBox(FileGroup);
    FormatBox->addItems({QStringLiteral("JPEG"), QStringLiteral("PNG"), QStringLiteral("PDF")});
    FormatBox->setGeometry(38, 18, 80, 22);
    PadNumbers = new QCheckBox(QStringLiteral("番号を桁揃え"), FileGroup);
    PadNumbers->setGeometry(136, 20, 150, 18);

    Progress = new TProgressForm(this);

    connect(ModeButtons, &QButtonGroup::idClicked, this, [this] { FormatChosen(); });
    connect(PageSizeBox, &QComboBox::currentIndexChanged, this, [this] { PageSizeBoxChange(); });
    connect(startButton_, &QPushButton::clicked, this, [this] { StartOrPreview(0); });
    connect(previewButton_, &QPushButton::clicked, this, [this] { StartOrPreview(1); });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(FormatBox, &QComboBox::currentIndexChanged, this, [this] { FormatChanged(); });

    setTabOrder(previewButton_, startButton_);
    setTabOrder(startButton_, cancelButton_);
    setTabOrder(cancelButton_, OrderButtons->button(0));
    setTabOrder(OrderButtons->button(0), ModeButtons->button(0));
    setTabOrder(ModeButtons->button(0), PageSizeBox);
    setTabOrder(PageSizeBox, PageWidthEdit);
    setTabOrder(PageWidthEdit, PageHeightEdit);
    setTabOrder(PageHeightEdit, RepeatRowsEdit);
    setTabOrder(RepeatRowsEdit, RepeatColsEdit);
    setTabOrder(RepeatColsEdit, KeepAspectBox);
    setTabOrder(KeepAspectBox, FormatBox);
    setTabOrder(FormatBox, PadNumbers);
}

TOutputForm::~TOutputForm() = default;

void TOutputForm::UseSettings(std::unique_ptr<QSettings> settings) {
    settings_ = std::move(settings);
    if (settings_) SetChoices(ReadOutputChoices(*settings_));
}

void TOutputForm::hideEvent(QHideEvent* event) {
    // However the dialog closes, its choices are there again at the next start.
    if (settings_) WriteOutputChoices(*settings_, Choices());
    QDialog::hideEvent(event);
}

TFileChoices TOutputForm::FileChoices() const {
    TFileChoices files;
    files.format = static_cast<TPageFormat>(FormatBox->currentIndex());
    files.padNumbers = PadNumbers->isChecked();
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

void TOutputForm::SetChoices(const TOutputChoices& c) {
    ModeButtons->button(c.mode)->setChecked(true);
    OrderButtons->button(c.order)->setChecked(true);
    FormatBox->setCurrentIndex(c.files.format);
    PadNumbers->setChecked(c.files.padNumbers);
    SetLayout(c.layout);  // which also enables the mode's page choices
    FormatChanged();
}

void TOutputForm::FormatChanged() {
    // One document has no page numbers to pad.
    PadNumbers->setEnabled(FormatBox->currentIndex() != pfPdf);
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
        QStringLiteral("以前の出力ページが %1 個残っています。削除しますか？\n").arg(stale.size());
    for (qsizetype i = 0; i < std::min(stale.size(), kNamed); ++i)
        question += u'\n' + QFileInfo(stale[i]).fileName();
    if (stale.size() > kNamed)
        question += QStringLiteral("\nほか %1 個").arg(stale.size() - kNamed);
    if (DialogsSource().ConfirmDefaultNo(question)) RemovePageFiles(stale);
}

void TOutputForm::showEvent(QShowEvent* event) {
    if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

TOutputMode TOutputForm::Mode() const { return static_cast<TOutputMode>(ModeButtons->checkedId()); }

TPageOrder TOutputForm::Order() const { return static_cast<TPageOrder>(OrderButtons->checkedId()); }

void TOutputForm::FormatChosen() {
    const int mode = ModeButtons->checkedId();
    const bool split = mode == omFrameFirst || mode == omSizeFirst;
    orderGroup_->setEnabled(split);
    // As is keeps the table's own size; the headings belong to the split pages and the
    // proportions to the shrink.
    PageSizeBox->setEnabled(mode != omAsIs);
    const bool ownSize = mode != omAsIs && PageSizeBox->currentIndex() == kOwnPageSize;
    PageWidthEdit->setEnabled(ownSize);
    PageHeightEdit->setEnabled(ownSize);
    RepeatRowsEdit->setEnabled(split);
    RepeatColsEdit->setEnabled(split);
    KeepAspectBox->setEnabled(mode == omShrink);
}

void TOutputForm::PageSizeBoxChange() {
    const int index = PageSizeBox->currentIndex();
    // A listed screen shows its size in the boxes; a size of one's own starts from there.
    if (index >= 0 && index < kOwnPageSize) {
        PageWidthEdit->setValue(kListedPageSizes[index].width());
        PageHeightEdit->setValue(kListedPageSizes[index].height());
    }
    FormatChosen();
}

TPageLayout TOutputForm::Layout() const {
    TPageLayout layout;
    layout.width = PageWidthEdit->value();
    layout.height = PageHeightEdit->value();
    layout.repeatRows = RepeatRowsEdit->value();
    layout.repeatCols = RepeatColsEdit->value();
    layout.keepAspect = KeepAspectBox->isChecked();
    return layout;
}

void TOutputForm::SetLayout(const TPageLayout& layout) {
    const QSize size(layout.width, layout.height);
    const auto listed = std::find(std::begin(kListedPageSizes), std::end(kListedPageSizes), size);
    PageSizeBox->setCurrentIndex(static_cast<int>(listed - std::begin(kListedPageSizes)));
    PageWidthEdit->setValue(layout.width);
    PageHeightEdit->setValue(layout.height);
    RepeatRowsEdit->setValue(layout.repeatRows);
    RepeatColsEdit->setValue(layout.repeatCols);
    KeepAspectBox->setChecked(layout.keepAspect);
    FormatChosen();
}

void TOutputForm::StartOrPreview(int tag) {
    // A click that reached the dialog while its own run is still going starts nothing.
    if (running_) return;
    const QScopedValueRollback<bool> running(running_, true);
    TDialogs& dialogs = DialogsSource();
    RunReportingFailures(dialogs, [&] {
        if (tag == otFiles) {
            const std::optional<QString> directory =
                dialogs.Directory(settings_ ? ReadLastDirectory(*settings_) : QString());
            if (!directory) return;
            const TTable& table = TableSource();
            Progress->Start();
            const auto hideProgress = qScopeGuard([this] { Progress->Finish(); });
            const TOutputResult result =
                ExportPages(table, table.Title, Mode(), Order(), Layout(), FileChoices(),
                            *directory, [this](std::int64_t done, std::int64_t total) {
                                return Progress->PageDone(done, total);
                            });
            // A stopped run keeps the pages it completed and returns to the dialog.
            if (result.cancelled) return;
            Progress->Finish();
            ExportDone(*directory, result.pages, result.stale);
            accept();
            return;
        }
        // The table stays as it is while the preview is open: the main window cannot be
        // reached past the modal dialogs.
        const TTable& table = TableSource();
        const auto endRun = qScopeGuard([this] { Preview->EndRun(); });
        Preview->BeginRun(table, TPagePlan(table, Mode(), Order(), Layout()), dialogs);
        dialogs.Exec(*Preview);
    });
}
