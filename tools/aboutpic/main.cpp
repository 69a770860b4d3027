// Makes the about page's picture: one of the built-in background pictures, scaled
// down and written as JPEG.
//
//   aboutpic <in.bmp> <out.jpg>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: aboutpic <in.bmp> <out.jpg>\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QImage picture;
  if (!picture.load(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "aboutpic: cannot read %s\n", argv[1]);
    return 1;
  }
  const QImage small = picture.scaledToWidth(240, Qt::SmoothTransformation);
  if (!small.save(QString::fromLocal8Bit(argv[2]), "JPG", 85)) {
    std::fprintf(stderr, "aboutpic: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
