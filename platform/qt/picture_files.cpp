#include "platform/qt/picture_files.h"

#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace pintaluz {
namespace {

std::string quoted(const std::string& path) { return "\u00AB" + path + "\u00BB"; }

}  // namespace

Canvas::Result readBmp(const std::string& path, QImage& out) {
    const QString file = QString::fromStdString(path);
    if (!QFileInfo(file).isFile()) return {false, "Não foi possível abrir " + quoted(path) + ": o arquivo não existe."};
    QImageReader reader(file, "bmp");
    reader.setAutoDetectImageFormat(false);
    QImage img;
    if (!reader.read(&img)) return {false, "Não foi possível abrir " + quoted(path) + ": não é uma imagem BMP válida."};
    out = img.convertToFormat(QImage::Format_RGB32);
    return {};
}

Canvas::Result writePicture(const QImage& image, const std::string& path) {
    const QString file = QString::fromStdString(path);
    const bool png = file.endsWith(".png", Qt::CaseInsensitive);
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return {false, "Não foi possível salvar o desenho em " + quoted(path) + "."};
    QImageWriter w(&f, png ? "png" : "bmp");
    if (!w.write(png ? image : image.convertToFormat(QImage::Format_RGB888)) || !f.commit())
        return {false, "Não foi possível salvar o desenho em " + quoted(path) + "."};
    return {};
}

}  // namespace pintaluz
