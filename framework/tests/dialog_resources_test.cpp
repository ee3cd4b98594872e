// Every dialog resource follows the conventions the dialog base relies on: the dialog is named
// after its file, control ids are unique, a label with a mnemonic names the control it labels, no
// text is padded with blanks, and no letter belongs to two controls of one dialog.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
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
        // A group box carries its mnemonic in its title.
        if (property == "text" || property == "title") w.text = value;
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
      // Blanks line texts up only in a font of fixed pitch; the layout lines them up.
      EXPECT_FALSE(w.text.trimmed().contains("  "))
          << w.name.toStdString() << " pads \"" << w.text.toStdString() << "\" with blanks";
    }
  }
}

// The letter a control's text gives Alt ("&&" is a plain "&"); empty without one.
QString MnemonicLetter(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return text[i + 1].toLower();
    ++i;
  }
  return {};
}

// The OK, cancel and help buttons: Return, Escape and F1 reach them, so where their letter is
// another control's too they give it up, and the letter acts on the other control at once instead
// of only moving the focus between the two.
bool IsPictureButton(const Widget& w) {
  return w.cls == "QPushButton" && (w.id == 1 || w.id == 2 || w.id == 998);
}

TEST(DialogResourcesTest, NoLetterBelongsToTwoControls) {
  // Collisions that stay, each with its reason: "dialog letter".
  const QSet<QString> kept = {
      // The date labels press hidden buttons with the same text; the dialog takes the hidden
      // buttons' own letters away, so the labels' letters act alone.
      "KURSDARSTELLUNG.ui s",
      "KURSDARSTELLUNG.ui e",
      // "Ak&tie" and "&Typ ändern" share T: both texts are the dialog's own, neither is a
      // picture button, so Alt+T moves between the two and Space presses the one chosen.
      "PAPIERAENDERN_FOND.ui t",
  };
  QDir dir(TRESOLIN_DIALOG_DIR);
  QStringList collisions;
  QSet<QString> found;
  for (const QString& file : dir.entryList({"*.ui"}, QDir::Files)) {
    QString top;
    QMap<QString, QStringList> owners;  // letter -> the controls that use it
    for (const Widget& w : ReadWidgets(dir.filePath(file), &top)) {
      // A label without a buddy shows its "&" and has no letter (checked above); a label's letter
      // is its buddy's.
      if (w.cls.endsWith("Label") && w.buddy.isEmpty()) continue;
      const QString letter = MnemonicLetter(w.text);
      if (letter.isEmpty()) continue;
      owners[letter].append((IsPictureButton(w) ? "picture button " : "") + w.name);
    }
    for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
      const QString key = file + " " + it.key();
      if (it.value().size() < 2) continue;
      found.insert(key);
      if (!kept.contains(key)) collisions.append(key + ": " + it.value().join(", "));
    }
  }
  EXPECT_TRUE(collisions.isEmpty()) << collisions.join("\n").toStdString();
  for (const QString& key : kept)
    EXPECT_TRUE(found.contains(key)) << key.toStdString() << ": no collision left, take it off";
}

}  // namespace
