// Cuts a rectangle out of a picture and writes it as JPEG: the about box's
// picture, from a drawing the batch renderer made at build time.
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // finds the JPEG plugin
    const QStringList a = app.arguments();
    QTextStream err(stderr);
    if (a.size() != 7) {
        err << "uso: recortar-imagem ENTRADA X Y LARGURA ALTURA SAIDA.jpg\n";
        return 2;
    }
    bool ok[4];
    const QRect rect(a[2].toInt(&ok[0]), a[3].toInt(&ok[1]), a[4].toInt(&ok[2]), a[5].toInt(&ok[3]));
    const QImage in(a[1]);
    if (in.isNull() || !ok[0] || !ok[1] || !ok[2] || !ok[3] || !in.rect().contains(rect)) {
        err << "recortar-imagem: não foi possível recortar " << a[1] << "\n";
        return 1;
    }
    QSaveFile file(a[6]);
    if (!file.open(QIODevice::WriteOnly)) {
        err << "recortar-imagem: não foi possível escrever " << a[6] << "\n";
        return 1;
    }
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(95);
    if (!writer.write(in.copy(rect).convertToFormat(QImage::Format_RGB32)) || !file.commit()) {
        err << "recortar-imagem: não foi possível escrever " << a[6] << ": " << writer.errorString() << "\n";
        return 1;
    }
    return 0;
}
