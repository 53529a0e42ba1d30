#pragma once

#include "generation/RandomSource.h"
#include "settings/OptionControls.h"
#include "settings/ProfileFile.h"

#include <QWidget>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace korvel {

class CountField;
class OtherSymbolsField;
class OutputArea;

// The main window. The choices live in its controls and nowhere else: generating and saving read
// them at the moment of use, loading puts them back.
class TForm1 : public QWidget, public korvel::OptionControls {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm1)
public:
    // The settings file is read here and written when the window closes. Without a source the
    // window draws from the secure one; tests hand in a predictable one.
    explicit TForm1(std::filesystem::path settingsPath,
                    std::unique_ptr<korvel::RandomSource> source = nullptr,
                    QWidget* parent = nullptr);
    ~TForm1() override;

    QGroupBox* GBox_Simv = nullptr;
    QCheckBox* CB_N = nullptr;
    QCheckBox* CB_LS = nullptr;
    QCheckBox* CB_LB = nullptr;
    QCheckBox* CB_RS = nullptr;
    QCheckBox* CB_RB = nullptr;
    QCheckBox* CB_O = nullptr;
    OtherSymbolsField* Edit_Other = nullptr;
    QGroupBox* GBox_Kolvo = nullptr;
    QLabel* Lab_Simv = nullptr;
    QLabel* Lab_Strok = nullptr;
    CountField* RxSpin_Simv = nullptr;
    CountField* RxSpin_Strok = nullptr;
    QGroupBox* GBox_Save = nullptr;
    QCheckBox* CB_S = nullptr;
    OutputArea* Memo1 = nullptr;
    QPushButton* But_Start = nullptr;
    QPushButton* But_Help = nullptr;
    QPushButton* But_Close = nullptr;

    // korvel::OptionControls
    bool Checked(korvel::Flag flag) const override;
    void SetChecked(korvel::Flag flag, bool checked) override;
    std::string OtherText() const override;
    void SetOtherText(std::string_view text) override;
    std::int32_t CountValue(korvel::Count count) const override;
    void SetCountValue(korvel::Count count, std::int32_t value) override;

signals:
    // The closing step has completed and the window has closed: the program may end.
    void Closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void FormCreate();
    void CB_OClick();
    void But_StartClick();
    void But_HelpClick();
    void But_CloseClick();
    void FormClose();

    // Enter and Escape as the window's dialog keys; true when a button took the key.
    bool DialogKey(const QKeyEvent& key);
    // Left/Up and Right/Down among the focusable controls of the same parent, wrapping around.
    bool ArrowNavigation(QWidget* from, const QKeyEvent& key);
    // The focused button carries the default frame; with the focus elsewhere, Generate does.
    void MarkActiveButton();
    QPushButton* ActiveButton() const;
    std::array<QWidget*, 14> TabCycle() const;
    QCheckBox* Box(korvel::Flag flag) const;
    CountField* Field(korvel::Count count) const;

    korvel::ProfileFile settings_;
    std::unique_ptr<korvel::RandomSource> source_;
    QMetaObject::Connection focusWatch_;
};

extern TForm1* Form1;

} // namespace korvel
