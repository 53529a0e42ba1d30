#include "ui/look/Icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStyle>
#include <QStyleOption>

#include <array>
#include <cstddef>

// The resources sit in a static library; naming them here keeps the linker from dropping them.
// Qt's resource initialiser is a global function, so it is named from outside the namespace.
static void initResources() {
    Q_INIT_RESOURCE(korvel);
}

namespace korvel {

namespace {

constexpr std::array<int, 4> kSizes = {16, 32, 48, 256};

// Decodes each bitmap the first time a size is asked for: QIcon::addFile decodes every file at
// once, and the 256 px one is most of the start-up's picture work while a title bar shows 16 px.
class IconEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State /*state*/) override {
        QPixmap picture = bitmap(fitting(size));
        if (picture.width() > size.width() || picture.height() > size.height())
            picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            picture = QApplication::style()->generatedIconPixmap(mode, picture, &option);
        }
        return picture;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        const int side = kSizes[fitting(size)];
        return QSize(side, side).scaled(size.boundedTo(QSize(side, side)), Qt::KeepAspectRatio);
    }

    QList<QSize> availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        QList<QSize> sizes;
        for (const int side : kSizes)
            sizes.append(QSize(side, side));
        return sizes;
    }

    QIconEngine* clone() const override { return new IconEngine(*this); }
    QString key() const override { return QStringLiteral("IconEngine"); }

private:
    // The smallest bitmap that covers the size asked for, or the largest.
    static std::size_t fitting(const QSize& size) {
        for (std::size_t i = 0; i < kSizes.size(); ++i) {
            if (kSizes[i] >= size.width() && kSizes[i] >= size.height())
                return i;
        }
        return kSizes.size() - 1;
    }

    const QPixmap& bitmap(std::size_t index) {
        QPixmap& bitmap = bitmaps_[index];
        if (bitmap.isNull())
            bitmap.load(QStringLiteral(":/icons/korvel-%1.png").arg(kSizes[index]));
        return bitmap;
    }

    std::array<QPixmap, kSizes.size()> bitmaps_;
};

} // namespace

QIcon korvelIcon() {
    initResources();
    return QIcon(new IconEngine);
}

} // namespace korvel
