#include "ui/look/Icon.h"

#include <QImage>
#include <QPixmap>
#include <QTest>

using namespace korvel;

// The icon's bitmaps are compiled into a static library: if the linker dropped them, the icon
// would be empty and every window would carry the platform's default picture instead.
class IconTest : public QObject {
    Q_OBJECT
private slots:
    void everySizeIsDrawn_data();
    void everySizeIsDrawn();
};

void IconTest::everySizeIsDrawn_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("16, title bars") << 16;
    QTest::newRow("32, task bar") << 32;
    QTest::newRow("48, launchers") << 48;
    QTest::newRow("256, large views") << 256;
}

void IconTest::everySizeIsDrawn() {
    QFETCH(int, size);
    const QIcon icon = korvelIcon();
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage image = icon.pixmap(QSize(size, size)).toImage();
    QCOMPARE(image.size(), QSize(size, size));
    // The teal tile fills the middle of the left edge.
    QCOMPARE(image.pixelColor(size / 16, size / 2).rgb(), QColor(0, 128, 128).rgb());
}

QTEST_MAIN(IconTest)
#include "IconTest.moc"
