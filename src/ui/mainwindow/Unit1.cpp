#include "ui/mainwindow/Unit1.h"

#include "generation/CharacterPool.h"
#include "generation/Cp1251.h"
#include "generation/PasswordBatch.h"
#include "generation/SecretMemory.h"
#include "generation/SecureRandom.h"
#include "generation/TOptions.h"
#include "settings/SettingsLocation.h"
#include "settings/SettingsStore.h"
#include "ui/app/ApplicationTitle.h"
#include "ui/app/FailureReport.h"
#include "ui/app/FixedClientSize.h"
#include "ui/app/KorvelFonts.h"
#include "ui/app/MessageBox.h"
#include "ui/app/SessionEnd.h"
#include "ui/helpwindow/Unit2.h"
#include "ui/mainwindow/BatchMemory.h"
#include "ui/mainwindow/CheckBox.h"
#include "ui/mainwindow/CountField.h"
#include "ui/mainwindow/OtherSymbolsField.h"
#include "ui/mainwindow/OutputArea.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace korvel {

TForm1* Form1 = nullptr;

namespace {

constexpr QSize kClientSize(392, 409);

// The other-symbols field's text at start, as code-page-1251 bytes: @#$%&№()[]{}=+-*/|\`~"'^!?.,:;_
constexpr char kDefaultOther[] = "\x40\x23\x24\x25\x26\xB9\x28\x29\x5B\x5D\x7B\x7D\x3D\x2B\x2D\x2A"
                                 "\x2F\x7C\x5C\x60\x7E\x22\x27\x5E\x21\x3F\x2E\x2C\x3A\x3B\x5F";

const QColor kNavy(0, 0, 128);

// The batch's bytes as the output area shows them: one UTF-16 unit per byte, the CR LF between
// passwords turned into the single line break the text area keeps.
QString DisplayText(std::string_view batch) {
    QString text(static_cast<qsizetype>(batch.size()), Qt::Uninitialized);
    auto* units = reinterpret_cast<char16_t*>(text.data());
    const std::size_t kept =
        korvel::DecodeCp1251Lines(batch, std::span<char16_t>(units, batch.size()));
    text.truncate(static_cast<qsizetype>(kept));
    return text;
}

// Restores the pointer however the handler ends.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

bool IsEnterKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TForm1::TForm1(std::filesystem::path settingsPath, std::unique_ptr<korvel::RandomSource> source,
               QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      settings_(std::move(settingsPath)), source_(std::move(source)) {
    if (!source_)
        source_ = std::make_unique<korvel::SecureRandom>();
    CreateControls();
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this] { MarkActiveButton(); });
    // A failure while loading is reported, and the window is still created and used.
    Guarded([this] { FormCreate(); });
}

TForm1::~TForm1() {
    // QWidget's destructor still moves the focus, when this object is only a QWidget any more.
    disconnect(focusWatch_);
}

void TForm1::CreateControls() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ApplicationTitle());
    setFont(SansFont(11));
    resize(kClientSize);
    KeepClientSize(*this, kClientSize);

    // Created in this order, so that where siblings overlap the later one lies above.
    Memo1 = new OutputArea(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(16, 200, 360, 166);
    Memo1->setFont(MonoFont(13));

    GBox_Save = new QGroupBox(this);
    GBox_Save->setObjectName(QStringLiteral("GBox_Save"));
    GBox_Save->setGeometry(16, 154, 360, 32);
    CB_S = new CheckBox(QStringLiteral("Сохранять настройки при выходе из программы"), GBox_Save);
    CB_S->setObjectName(QStringLiteral("CB_S"));
    CB_S->setGeometry(12, 10, 280, 17);
    CB_S->installEventFilter(this);

    // Tests and the end-to-end run find the controls by their names.
    auto makeButton = [this](const char* name, const QString& caption, int left, int width) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(left, 376, width, 25);
        button->setFont(SansFont(13, true));
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, kNavy);
        button->setPalette(palette);
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::StrongFocus);
        button->installEventFilter(this);
        return button;
    };
    But_Close = makeButton("But_Close", QStringLiteral("Закрыть"), 268, 108);

    GBox_Simv = new QGroupBox(QStringLiteral("Символы пароля"), this);
    GBox_Simv->setObjectName(QStringLiteral("GBox_Simv"));
    GBox_Simv->setGeometry(16, 16, 360, 145);
    auto makeBox = [this](const char* name, const QString& caption, int top) {
        auto* box = new CheckBox(caption, GBox_Simv);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(12, top, 177, 17);
        box->installEventFilter(this);
        return box;
    };
    CB_LS = makeBox("CB_LS", QStringLiteral("лат строчные буквы  ( a - z )"), 32);
    CB_N = makeBox("CB_N", QStringLiteral("цифры  ( 0 - 9 )"), 16);
    CB_LB = makeBox("CB_LB", QStringLiteral("лат прописные буквы  ( A - Z )"), 48);
    CB_RS = makeBox("CB_RS", QStringLiteral("рус строчные буквы  ( а - я )"), 64);
    CB_RB = makeBox("CB_RB", QStringLiteral("рус прописные буквы  ( А - Я )"), 80);
    Edit_Other = new OtherSymbolsField(GBox_Simv);
    Edit_Other->setObjectName(QStringLiteral("Edit_Other"));
    Edit_Other->setGeometry(12, 116, 332, 20);
    Edit_Other->setFont(MonoFont(13));
    CB_O = makeBox("CB_O", QStringLiteral("другие символы:"), 96);

    GBox_Kolvo = new QGroupBox(QStringLiteral("Количество"), GBox_Simv);
    GBox_Kolvo->setObjectName(QStringLiteral("GBox_Kolvo"));
    GBox_Kolvo->setGeometry(194, 0, 166, 108);
    Lab_Simv = new QLabel(QStringLiteral("количество \nсимволов \nв пароле"), GBox_Kolvo);
    Lab_Simv->setObjectName(QStringLiteral("Lab_Simv"));
    Lab_Simv->setGeometry(12, 20, 68, 40);
    Lab_Simv->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Lab_Strok = new QLabel(QStringLiteral("количество \nпаролей"), GBox_Kolvo);
    Lab_Strok->setObjectName(QStringLiteral("Lab_Strok"));
    Lab_Strok->setGeometry(12, 70, 68, 28);
    Lab_Strok->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    RxSpin_Strok = new CountField(this);
    RxSpin_Strok->setObjectName(QStringLiteral("RxSpin_Strok"));
    RxSpin_Strok->setGeometry(305, 91, 56, 20);
    But_Help = makeButton("But_Help", QStringLiteral("Помощь"), 152, 108);
    But_Start = makeButton("But_Start", QStringLiteral("Генерировать"), 16, 128);
    RxSpin_Simv = new CountField(this);
    RxSpin_Simv->setObjectName(QStringLiteral("RxSpin_Simv"));
    RxSpin_Simv->setGeometry(305, 48, 56, 20);

    // A frame with its caption on the top line: the fixed layout leaves no room for a caption
    // above the frame, as Fusion draws it.
    if (QStyle* frames = QStyleFactory::create(QStringLiteral("Windows"))) {
        frames->setParent(this);
        for (QGroupBox* box : {GBox_Simv, GBox_Kolvo, GBox_Save})
            box->setStyle(frames);
    }
    // A group box is opaque, painted in the window's colour, so where boxes overlap the one
    // created later covers the other: GBox_Kolvo hides GBox_Simv's top line behind its caption
    // "Количество", and GBox_Simv, down to 161, hides the top 7 pixels of GBox_Save.
    for (QGroupBox* box : {GBox_Simv, GBox_Kolvo, GBox_Save})
        box->setAutoFillBackground(true);

    // What a screen reader says for each control, from the text that labels it on screen. Check
    // boxes and buttons are named by their captions, and the count fields described by their
    // hint, without help. A group box inside another would borrow the outer caption, and a field
    // with no label of its own in the same parent would go unnamed.
    GBox_Simv->setAccessibleName(GBox_Simv->title());
    GBox_Kolvo->setAccessibleName(GBox_Kolvo->title());
    Edit_Other->setAccessibleName(CB_O->text().remove(u':'));
    Lab_Simv->setAccessibleName(Lab_Simv->text().simplified());
    Lab_Strok->setAccessibleName(Lab_Strok->text().simplified());
    RxSpin_Simv->setAccessibleName(Lab_Simv->accessibleName());
    RxSpin_Strok->setAccessibleName(Lab_Strok->accessibleName());
    Memo1->setAccessibleName(QStringLiteral("пароли"));

    // Start states.
    CB_N->setChecked(true);
    CB_LS->setChecked(true);
    Edit_Other->SetBytes(std::string_view(kDefaultOther, sizeof kDefaultOther - 1));
    Edit_Other->setEnabled(false);
    RxSpin_Simv->SetValue(5);
    RxSpin_Strok->SetValue(10);

    const auto tabCycle = TabCycle();
    for (std::size_t i = 1; i < tabCycle.size(); ++i)
        setTabOrder(tabCycle[i - 1], tabCycle[i]);
    // The first tab stop has the focus when the window first becomes active.
    CB_N->setFocus(Qt::OtherFocusReason);

    connect(CB_O, &QCheckBox::toggled, this, [this] { Guarded([this] { CB_OClick(); }); });
    connect(But_Start, &QPushButton::clicked, this,
            [this] { Guarded([this] { But_StartClick(); }); });
    connect(But_Help, &QPushButton::clicked, this,
            [this] { Guarded([this] { But_HelpClick(); }); });
    connect(But_Close, &QPushButton::clicked, this,
            [this] { Guarded([this] { But_CloseClick(); }); });
    MarkActiveButton();
}

void TForm1::FormCreate() {
    Memo1->clear();
    korvel::LoadSettings(settings_, *this);
}

void TForm1::CB_OClick() {
    Edit_Other->setEnabled(CB_O->isChecked());
}

void TForm1::But_StartClick() {
    korvel::TOptions options;
    options.CB_N = CB_N->isChecked();
    options.CB_LS = CB_LS->isChecked();
    options.CB_LB = CB_LB->isChecked();
    options.CB_RS = CB_RS->isChecked();
    options.CB_RB = CB_RB->isChecked();
    options.CB_O = CB_O->isChecked();
    if (options.CB_O)
        options.Other = Edit_Other->Bytes();
    const std::string pool = korvel::BuildPool(options);
    if (pool.empty()) {
        ShowMessage(nullptr, QStringLiteral("Выбери символы пароля!"), QMessageBox::NoIcon);
        return;
    }
    // Read only now, and unclamped: a field that still has the focus hands over what it holds.
    options.KStrok = RxSpin_Strok->Value();
    options.KSimv = RxSpin_Simv->Value();

    // A batch too large for the memory left is refused before anything is replaced: the output
    // area and its passwords stay as they were.
    const std::uint64_t needed = korvel::BatchBytesNeeded(options.KStrok, options.KSimv);
    const std::optional<std::uint64_t> left = korvel::MemoryLeftToTake();
    if (left && needed > *left) {
        ShowMessage(nullptr, BatchTooLargeText(needed, left), QMessageBox::NoIcon);
        return;
    }
    QString text;
    bool made = false;
    {
        const BusyCursor busy;
        std::string batch;
        try {
            batch = korvel::GenerateBatch(options, pool, *source_);
            text = DisplayText(batch);
            made = true;
        } catch (const std::bad_alloc&) {
            // The estimate was short: still nothing has been replaced.
        }
        korvel::WipeSecret(batch.data(), batch.size());
    }
    if (!made) {
        ShowMessage(nullptr, BatchTooLargeText(), QMessageBox::NoIcon);
        return;
    }
    const BusyCursor busy;
    Memo1->ShowBatch(text);
    // The output area keeps its own copy; this one is wiped unless it is that copy.
    if (text.isDetached())
        korvel::WipeSecret(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    Memo1->setFocus(Qt::OtherFocusReason);
}

void TForm1::But_HelpClick() {
    if (Form2)
        Form2->ShowAndRaise();
}

void TForm1::But_CloseClick() {
    close();
}

void TForm1::FormClose() {
    // The per-user settings folder comes into being with the first save.
    if (CB_S->isChecked())
        korvel::PrepareSettingsFolder(settings_.Path());
    korvel::SaveSettings(settings_, *this);
}

void TForm1::changeEvent(QEvent* event) {
    // Started maximised, the window fills the screen around its controls.
    if (event->type() == QEvent::WindowStateChange)
        KeepClientSize(*this, kClientSize);
    QWidget::changeEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A desktop session that ends (log-off, shut-down) closes the window on its way out: the
    // program then ends without the closing step, and nothing is saved, whatever the save box says.
    if (!SessionEnding() && !Guarded([this] { FormClose(); })) {
        // The save failed and was reported: the window stays open with everything as it was.
        event->ignore();
        return;
    }
    event->accept();
    emit Closed();
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    if (DialogKey(*event))
        return;
    QWidget::keyPressEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // A button would click itself on Enter even with Shift held; the window decides instead.
        if (qobject_cast<QPushButton*>(watched) && (DialogKey(key) || IsEnterKey(key.key())))
            return true;
        if (widget && ArrowNavigation(widget, key))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TForm1::DialogKey(const QKeyEvent& key) {
    const bool enter = IsEnterKey(key.key());
    if (!enter && key.key() != Qt::Key_Escape)
        return false;
    // Keypad Enter carries the keypad modifier; only Shift, Ctrl and Alt stop a button.
    if (key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    // Every button answers Escape; the first of them in the window's child list is Close.
    QPushButton* button = enter ? ActiveButton() : But_Close;
    if (!button->isEnabled() || !button->isVisibleTo(this))
        return false;
    button->click();
    return true;
}

QPushButton* TForm1::ActiveButton() const {
    QWidget* focus = focusWidget();
    for (QPushButton* button : {But_Close, But_Help, But_Start})
        if (focus == button)
            return button;
    return But_Start;
}

void TForm1::MarkActiveButton() {
    QPushButton* active = ActiveButton();
    for (QPushButton* button : {But_Close, But_Help, But_Start})
        button->setDefault(button == active);
}

bool TForm1::ArrowNavigation(QWidget* from, const QKeyEvent& key) {
    bool forward = false;
    switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        forward = true;
        break;
    default:
        return false;
    }
    if (key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    // The ring: the tab cycle restricted to the controls that share this one's parent.
    QList<QWidget*> ring;
    for (QWidget* w : TabCycle())
        if (w == from ||
            (w->parentWidget() == from->parentWidget() && w->isEnabled() && w->isVisibleTo(this)))
            ring.append(w);
    const qsizetype at = ring.indexOf(from);
    if (at < 0 || ring.size() < 2)
        return at >= 0;
    const qsizetype next = (at + (forward ? 1 : ring.size() - 1)) % ring.size();
    ring[next]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

std::array<QWidget*, 14> TForm1::TabCycle() const {
    return {CB_N,        CB_LS,        CB_LB, CB_RS, CB_RB,     CB_O,     Edit_Other,
            RxSpin_Simv, RxSpin_Strok, CB_S,  Memo1, But_Start, But_Help, But_Close};
}

QCheckBox* TForm1::Box(korvel::Flag flag) const {
    switch (flag) {
    case korvel::Flag::CB_N:
        return CB_N;
    case korvel::Flag::CB_LS:
        return CB_LS;
    case korvel::Flag::CB_LB:
        return CB_LB;
    case korvel::Flag::CB_RS:
        return CB_RS;
    case korvel::Flag::CB_RB:
        return CB_RB;
    case korvel::Flag::CB_O:
        return CB_O;
    case korvel::Flag::CB_S:
        return CB_S;
    }
    return CB_S;
}

CountField* TForm1::Field(korvel::Count count) const {
    return count == korvel::Count::KSimv ? RxSpin_Simv : RxSpin_Strok;
}

bool TForm1::Checked(korvel::Flag flag) const {
    return Box(flag)->isChecked();
}

void TForm1::SetChecked(korvel::Flag flag, bool checked) {
    Box(flag)->setChecked(checked);
}

std::string TForm1::OtherText() const {
    return Edit_Other->Bytes();
}

void TForm1::SetOtherText(std::string_view text) {
    Edit_Other->SetBytes(text);
}

std::int32_t TForm1::CountValue(korvel::Count count) const {
    return Field(count)->Value();
}

void TForm1::SetCountValue(korvel::Count count, std::int32_t value) {
    Field(count)->SetValue(value);
}

} // namespace korvel
