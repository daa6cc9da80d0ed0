/*
 * Reads and writes a page's layout file, a text file of lines of four numbers. layoutFields lists
 * every number in file order, either as a pointer into the layout or as a constant, and both
 * parsePageLayout and pageLayoutText walk that one list, so reading and writing keep the same
 * order. Slot rectangles and kinds pass through a SlotScratch copy of the table, and parsed values
 * are clamped before use. Page 1's folder is the theme folder itself, page n uses a "VPage" n
 * subfolder, and a folder's layout file is its path plus ".pdx".
 */
#include "desktop/model/PageLayout.h"

#include "common/Paths.h"
#include "common/TextReader.h"
#include "common/TextWriter.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kyr {

namespace {

constexpr int NumbersPerLine = 4;
constexpr int FirstBlockSlots = 36; // lines 1-36 and 42-50; slots 37-64 follow in lines 63-97
constexpr int KindsPerLine = 4;

// One number of the file: a field of the layout, or a constant the file carries (read and dropped).
struct Field
{
    int *value = nullptr;
    int constant = 0;
};

// Collects the fields in file order: add takes pointers to layout values, while constant and zeros
// add fixed numbers that are written out and dropped when read.
class FieldList
{
public:
    void add(std::initializer_list<int *> values)
    {
        for (int *value : values)
            m_fields.push_back({value, 0});
    }
    void constant(int value) { m_fields.push_back({nullptr, value}); }
    void zeros(int count)
    {
        for (int i = 0; i < count; ++i)
            constant(0);
    }
    const std::vector<Field> &fields() const { return m_fields; }

private:
    std::vector<Field> m_fields;
};

// The slot rectangles and kinds live in the table; the file's fields point into this scratch copy.
struct SlotScratch
{
    // Indexed directly by slot number, so the entries for FirstSlot to LastSlot line up with the
    // table's numbering.
    std::array<SlotEdges, SlotTable::EntryCount> edges{};
    std::array<int, SlotTable::EntryCount> kinds{};

    explicit SlotScratch(const SlotTable &table)
    {
        for (int n = SlotTable::FirstSlot; n <= SlotTable::LastSlot; ++n) {
            edges[n] = table.edges(n);
            kinds[n] = table.kind(n);
        }
    }
};

void addRectangles(FieldList &list, SlotScratch &scratch, int first, int last)
{
    for (int n = first; n <= last; ++n)
        list.add({&scratch.edges[n].top, &scratch.edges[n].left, &scratch.edges[n].right,
                  &scratch.edges[n].bottom});
}

void addKinds(FieldList &list, SlotScratch &scratch, int first, int last)
{
    for (int n = first; n <= last; ++n)
        list.add({&scratch.kinds[n]});
}

void addFont(FieldList &list, FontTriple &font)
{
    list.add({&font.height, &font.width, &font.weight});
    // A font line has three numbers and a zero filling the fourth place.
    list.zeros(1);
}

// The file, number by number, in the order of its 100 lines.
FieldList layoutFields(PageLayout &layout, SlotScratch &scratch)
{
    PanelLayout &calendar = layout.calendar;
    PanelLayout &tasks = layout.tasks;
    FieldList list;
    addRectangles(list, scratch, 1, FirstBlockSlots);                                             // 1-36
    list.add({&calendar.top, &calendar.left, &tasks.top, &tasks.left});                           // 37
    list.zeros(NumbersPerLine);                                                                   // 38
    list.add({&calendar.color.red, &calendar.color.green, &calendar.color.blue, &calendar.rows}); // 39
    list.add({&tasks.color.red, &tasks.color.green, &tasks.color.blue, &tasks.rows});             // 40
    list.zeros(3);                                                                                // 41
    list.add({&layout.reserved});
    addKinds(list, scratch, 1, FirstBlockSlots); // 42-50
    list.zeros(NumbersPerLine);                  // 51
    list.add({&layout.menuButton.top, &layout.menuButton.left, &layout.menuButton.right,
              &layout.menuButton.bottom});                                                       // 52
    list.zeros(2 * NumbersPerLine);                                                              // 53, 54
    addFont(list, tasks.font);                                                                   // 55
    addFont(list, calendar.font);                                                                // 56
    list.zeros(3 * NumbersPerLine);                                                              // 57-59
    list.add({&calendar.width, &tasks.width, &layout.menuOpensAbove, &layout.menuAlignedRight}); // 60
    list.constant(PageLayoutVersion);                                                            // 61
    list.zeros(3);
    list.add({&calendar.layer, &tasks.layer}); // 62
    list.zeros(2);
    addRectangles(list, scratch, FirstBlockSlots + 1, SlotTable::LastSlot);             // 63-90
    addKinds(list, scratch, FirstBlockSlots + 1, SlotTable::LastSlot);                  // 91-97
    list.add({&layout.textColor.red, &layout.textColor.green, &layout.textColor.blue}); // 98
    list.zeros(1);
    addFont(list, layout.font); // 99
    list.zeros(NumbersPerLine); // 100
    static_assert((SlotTable::LastSlot - FirstBlockSlots) % KindsPerLine == 0);
    return list;
}

// The numbers drawing uses, brought into the ranges it can use (the file may hold anything).
void clampPanel(PanelLayout &panel)
{
    panel.top = clampCoordinate(panel.top);
    panel.left = clampCoordinate(panel.left);
    // Width runs from 0 to MaxCoordinate and rows from 0 to MaxRows.
    panel.width = std::clamp(panel.width, 0, MaxCoordinate);
    panel.rows = std::clamp(panel.rows, 0, PanelLayout::MaxRows);
    panel.font = panel.font.clamped();
}

} // namespace

void parsePageLayout(const QString &text, PageLayout &layout)
{
    // The scratch starts from the current table, so slots the file does not reach keep their
    // values.
    SlotScratch scratch(layout.slotTable);
    const FieldList list = layoutFields(layout, scratch);
    TextReader reader(text);
    for (const Field &field : list.fields()) {
        int dropped = 0;
        if (!reader.readInt(field.value ? *field.value : dropped))
            break;
    }
    // Every slot is written back, clamped, whether or not the file reached it.
    for (int n = SlotTable::FirstSlot; n <= SlotTable::LastSlot; ++n)
        layout.slotTable.set(n, scratch.edges[n].clamped(), scratch.kinds[n]);
    clampPanel(layout.calendar);
    clampPanel(layout.tasks);
    layout.menuButton = layout.menuButton.clamped();
    layout.font = layout.font.clamped();
}

QString pageLayoutText(const PageLayout &layout)
{
    // layoutFields needs writable pointers, so the text is built from a copy and the caller's
    // layout is left alone.
    PageLayout copy = layout;
    SlotScratch scratch(copy.slotTable);
    const FieldList list = layoutFields(copy, scratch);
    Q_ASSERT(list.fields().size() == size_t(PageLayoutLines * NumbersPerLine));
    TextWriter writer;
    const std::vector<Field> &fields = list.fields();
    for (size_t i = 0; i < fields.size(); i += NumbersPerLine) {
        auto number = [&](size_t k) -> qint64 {
            const Field &field = fields[i + k];
            return field.value ? *field.value : field.constant;
        };
        writer.numberLine({number(0), number(1), number(2), number(3)});
    }
    return writer.content();
}

bool readPageLayout(const QString &path, PageLayout &layout)
{
    bool exists = false;
    const QString text = readTextFile(path, &exists);
    // A missing file leaves the layout untouched, and the caller gets false.
    if (exists)
        parsePageLayout(text, layout);
    return exists;
}

bool writePageLayout(const QString &path, const PageLayout &layout, QString *errorText)
{
    return writeTextFile(path, pageLayoutText(layout), errorText);
}

QString pageFolderPath(const QString &themeFolder, int page)
{
    if (page == 1)
        return themeFolder;
    return joinPath(themeFolder, {QStringLiteral("VPage") + QString::number(page)});
}

QString pageLayoutPath(const QString &themeFolder, int page)
{
    return layoutPathForFolder(pageFolderPath(themeFolder, page));
}

QString layoutPathForFolder(const QString &pageFolder)
{
    QString folder = pageFolder;
    // Trailing slashes are chopped so "/a/VPage3/" gives "/a/VPage3.pdx", not "/a/VPage3/.pdx";
    // the size check keeps a lone "/".
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder + QStringLiteral(".pdx");
}

} // namespace kyr
