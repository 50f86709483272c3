// Paints the program's pictures at build time: the window icon (a dark drive
// bearing a circular arrow) and the folder of the select button.
//   paint-icons OUTPUT-FOLDER

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// Each picture is painted in memory on a transparent square from Canvas, then main saves it as a
// PNG in the output folder. DriveIcon draws its shapes anew for each size instead of resizing one
// picture, while FolderPicture has a single fixed size. A new QImage holds uninitialised memory,
// so Canvas must fill it before anything is painted. Later shapes cover earlier ones, so the order
// of the drawing calls matters.
QImage Canvas(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Drawn on a 32 by 32 grid, scaled to `size`.
QImage DriveIcon(int size)
{
    QImage image = Canvas(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The division is a floating one: 16 gives 0.5 and 48 gives 1.5, where whole numbers would
    // give 0 and 1.
    painter.scale(size / 32.0, size / 32.0);

    QLinearGradient body(0, 7, 0, 27);
    body.setColorAt(0, QColor(0x55, 0x5c, 0x66));
    body.setColorAt(1, QColor(0x1e, 0x22, 0x27));
    painter.setPen(QPen(QColor(0x10, 0x12, 0x15), 1));
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(1.5, 6.5, 29, 20), 3, 3);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x14, 0x16, 0x1a));
    painter.drawRoundedRect(QRectF(4, 21.5, 24, 3), 1, 1);
    painter.setBrush(QColor(0x3d, 0xdc, 0x84)); // activity light
    painter.drawEllipse(QPointF(25.5, 23), 1.1, 1.1);

    // The circular arrow: three quarters of a ring, turning anticlockwise.
    const QPointF centre(16, 13.5);
    const double radius = 5;
    const double startDegrees = 60;
    const double sweepDegrees = 280;
    const QColor arrow(0x8f, 0xd8, 0xff);
    QPainterPath ring;
    // Moves to the arc's start first; otherwise arcTo would join the path's origin to the ring
    // with a straight line.
    ring.arcMoveTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), startDegrees);
    ring.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), startDegrees, sweepDegrees);
    painter.setPen(QPen(arrow, 2, Qt::SolidLine, Qt::FlatCap));
    // Without this the path would be filled with the activity light's green, still the current
    // brush.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ring);

    // Qt's angles run anticlockwise but y grows downwards, hence the negated sines. The arc ends
    // at 60 + 280 = 340 degrees, so the tip lies near (20.7, 15.2), `ahead` points up and slightly
    // right, and `side` points at the centre.
    const double end = (startDegrees + sweepDegrees) * std::numbers::pi / 180;
    const QPointF tip = centre + QPointF(radius * std::cos(end), -radius * std::sin(end));
    const QPointF ahead(-std::sin(end), -std::cos(end)); // direction of travel
    const QPointF side(ahead.y(), -ahead.x());
    const QPointF head[] = {tip + ahead * 3, tip + side * 2.6, tip - side * 2.6};
    painter.setPen(Qt::NoPen);
    painter.setBrush(arrow);
    painter.drawPolygon(head, 3);
    return image;
}

QImage FolderPicture()
{
    QImage image = Canvas(20);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen outline(QColor(0x9a, 0x74, 0x11), 1);

    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(7.5, 3.5);
    back.lineTo(9.5, 5.5);
    back.lineTo(18.5, 5.5);
    back.lineTo(18.5, 16.5);
    back.lineTo(1.5, 16.5);
    back.closeSubpath();
    painter.setPen(outline);
    painter.setBrush(QColor(0xe3, 0xb0, 0x2a));
    painter.drawPath(back);

    QLinearGradient front(0, 8, 0, 16);
    front.setColorAt(0, QColor(0xff, 0xe0, 0x6e));
    front.setColorAt(1, QColor(0xf2, 0xc4, 0x3c));
    // Only the brush changes: the front keeps the outline pen set for the back.
    painter.setBrush(front);
    painter.drawRect(QRectF(1.5, 8.5, 17, 8));
    return image;
}

} // namespace

// Exits with 2 for a wrong argument count, 1 when the folder or a picture can't be written, and 0
// once everything is saved.
int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: paint-icons OUTPUT-FOLDER\n");
        return 2;
    }
    QGuiApplication application(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) return 1;
    // The window's own icon, and one for each usual size of the icon theme.
    bool saved = DriveIcon(32).save(folder.filePath(QStringLiteral("utilitario-backup.png"))) &&
                 FolderPicture().save(folder.filePath(QStringLiteral("folder.png")));
    // After a failed save, `saved &&` skips the remaining sizes and the failure reaches the exit
    // status.
    for (const int size : {16, 32, 48, 64, 128, 256})
        saved = saved && DriveIcon(size).save(folder.filePath(QStringLiteral("utilitario-backup-%1.png").arg(size)));
    return saved ? 0 : 1;
}
