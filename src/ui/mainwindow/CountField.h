#pragma once

#include <QLineEdit>

#include <cstdint>

namespace korvel {

class CountFieldButton;

// A count from 1 to 1024 typed into a short field, with an up/down button at its right end.
// The text is read as it stands, unclamped, whenever the number is asked for; it is brought into
// 1..1024 only when the number is set or when the focus moves on to another control of the
// window. That is why this is a line edit with a button rather than a QSpinBox, which fixes its
// text up on every edit.
class CountField : public QLineEdit {
    Q_OBJECT
public:
    static constexpr std::int32_t kMinValue = 1;
    static constexpr std::int32_t kMaxValue = 1024;
    static constexpr int kMaxLength = 4;

    explicit CountField(QWidget* parent = nullptr);

    // The text read as an integer (see korvel::ParseInteger); a text that holds no number reads
    // as kMinValue. Not clamped: "0", "-5" and "9999" come back as they are.
    std::int32_t value() const;
    // Clamps to kMinValue..kMaxValue and shows the number in decimal.
    void setValue(std::int32_t value);
    void stepUp();
    void stepDown();

    CountFieldButton* spinButton() const { return button_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void step(int direction);
    void takeFocusFromButton();
    void placeButton();

    CountFieldButton* button_;
};

} // namespace korvel
