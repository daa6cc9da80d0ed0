/*
 * Reads and writes a slot's own file. parseSlotText takes the caption line, then a line of five
 * numbers, then the target up to the last ",.," marker, then five font numbers. slotFileText
 * writes the same parts and cuts the caption and target so that they read back equal. readSlotFile
 * and writeSlotFile wrap these around readTextFile and writeTextFile, and computeTargetAttribute
 * picks the attribute a written slot carries.
 */
#include "desktop/model/SlotFile.h"

#include "common/Paths.h"
#include "common/TextReader.h"
#include "common/TextWriter.h"
#include "desktop/model/NumberFields.h"

#include <QDir>
#include <QFileInfo>

namespace kyr {

namespace {

// The font numbers after the marker.
void readMarkerNumbers(TextReader &reader, SlotRecord &record)
{
    readNumberFields(reader, {&record.font.height, &record.font.width, &record.font.weight, &record.alignment,
                              &record.reserved});
    // Only the font is clamped here; alignment and reserved keep the values the file held.
    record.font = record.font.clamped();
}

QString oneLineCaption(const QString &caption)
{
    QString line = caption.left(SlotRecord::MaxCaption);
    // A line break left in the caption would push the rest of it onto the numbers line when the
    // file is read back.
    line.replace(u'\n', u' ');
    line.replace(u'\r', u' ');
    return line;
}

} // namespace

QString slotFilePath(const QString &pageFolder, int slotNumber)
{
    return joinPath(pageFolder, {QString::number(slotNumber) + QStringLiteral(".xlk")});
}

int computeTargetAttribute(QStringView target, bool locked)
{
    int attribute = SlotRecord::AttributeFile;
    // Any other target counts as a folder only when it is an absolute path to an existing
    // directory, so relative or missing folders stay AttributeFile.
    if (target == u"\\" || target == u"/") {
        attribute = SlotRecord::AttributeRoot;
    } else {
        const QString path = toNativeSeparators(target);
        if (QDir::isAbsolutePath(path) && QFileInfo(path).isDir())
            attribute = SlotRecord::AttributeFolder;
    }
    return locked ? attribute + SlotRecord::AttributeLocked : attribute;
}

SlotRecord parseSlotText(const QString &text)
{
    SlotRecord record;
    TextReader reader(text);
    // The caption line is read whole, so a long caption cannot spill into the numbers.
    record.caption = reader.readLine(text.size()).value_or(QString()).left(SlotRecord::MaxCaption);
    readNumberFields(reader, {&record.color.red, &record.color.green, &record.color.blue, &record.attribute,
                              &record.layer});

    // The rest starts with the line end of the numbers' line. The marker is the last ",.," in it: the
    // writer puts it after the target, and a target may itself contain the three characters.
    const QString rest = reader.readRest(text.size());
    const qsizetype marker = rest.lastIndexOf(QStringView(SlotMarker));
    if (marker < 0) {
        // Without a marker, the target is everything after the one line-end character that starts
        // the rest.
        record.target = rest.mid(1).left(SlotRecord::MaxTarget);
        return record;
    }
    // With a rest of "\nC:/a,.,12 0 400 1 0", the marker is at 5, the target is mid(1, 4) =
    // "C:/a", and the numbers start three units after the marker.
    record.target = rest.mid(1, std::max<qsizetype>(marker - 1, 0)).left(SlotRecord::MaxTarget);
    TextReader numbers(rest.mid(marker + 3));
    readMarkerNumbers(numbers, record);
    return record;
}

std::optional<SlotRecord> readSlotFile(const QString &path)
{
    bool exists = false;
    const QString text = readTextFile(path, &exists);
    if (!exists)
        return std::nullopt;
    return parseSlotText(text);
}

QString slotFileText(const SlotRecord &record)
{
    TextWriter writer;
    writer.line(oneLineCaption(record.caption))
        .numberLine({record.color.red, record.color.green, record.color.blue, record.attribute, record.layer})
        .text(record.target.left(SlotRecord::MaxTarget))
        .text(SlotMarker)
        .numbers({record.font.height, record.font.width, record.font.weight, record.alignment, 0});
    return writer.content();
}

bool writeSlotFile(const QString &path, const SlotRecord &record, QString *errorText)
{
    return writeTextFile(path, slotFileText(record), errorText);
}

} // namespace kyr
