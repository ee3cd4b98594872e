// Every dialog resource follows the conventions the dialog base relies on: the dialog is named
// after its file, control ids are unique, and a label with a mnemonic names the control it labels.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QXmlStreamReader>

namespace {

struct Widget {
  QString cls, name, text, buddy;
  int id = -1;
};

// The widgets of a .ui file with the properties the checks need.
QList<Widget> ReadWidgets(const QString& path, QString* top_name) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  QXmlStreamReader xml(&file);
  QList<Widget> widgets;
  QList<int> open;  // indices of the <widget> elements being read
  QString property;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      if (xml.name() == u"widget") {
        Widget w;
        w.cls = xml.attributes().value("class").toString();
        w.name = xml.attributes().value("name").toString();
        widgets.append(w);
        if (top_name->isEmpty()) *top_name = widgets.last().name;
        open.append(static_cast<int>(widgets.size()) - 1);
      } else if (xml.name() == u"property") {
        property = xml.attributes().value("name").toString();
      } else if (!open.isEmpty() &&
                 (xml.name() == u"string" || xml.name() == u"cstring" || xml.name() == u"number")) {
        Widget& w = widgets[open.last()];
        const QString value = xml.readElementText();
        if (property == "text") w.text = value;
        if (property == "buddy") w.buddy = value;
        if (property == "id") w.id = value.toInt();
      }
    } else if (xml.isEndElement()) {
      if (xml.name() == u"widget") open.removeLast();
      if (xml.name() == u"property") property.clear();
    }
  }
  EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
  return widgets;
}

TEST(DialogResourcesTest, NamesIdsAndMnemonicsFollowTheConventions) {
  QDir dir(TRESOLIN_DIALOG_DIR);
  const QStringList files = dir.entryList({"*.ui"}, QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    QString top;
    const QList<Widget> widgets = ReadWidgets(dir.filePath(file), &top);
    EXPECT_EQ(top, QFileInfo(file).baseName());
    QSet<int> ids;
    for (const Widget& w : widgets) {
      if (w.id >= 0) {
        EXPECT_FALSE(ids.contains(w.id)) << "id " << w.id << " twice";
        ids.insert(w.id);
      }
      const bool mnemonic = QString(w.text).remove("&&").contains('&');
      if (w.cls == "QLabel" && mnemonic) {
        EXPECT_FALSE(w.buddy.isEmpty()) << w.name.toStdString() << " has no buddy";
      }
    }
  }
}

}  // namespace
