/*
 * Finds the program-bar picture of a taskbar theme, either given directly or named by the
 * screen-width setting file in the data root. The path is returned only when a regular file exists
 * there.
 */
#include "taskbar/model/ProgramBar.h"

#include "common/NameResolver.h"
#include "common/config/TaskbarConfig.h"

#include <QFileInfo>

namespace kyr {

QString programBarPicture(const TaskbarTheme &theme)
{
    const QString path = resolveCaseInsensitive(theme.picture(u"programbar"));
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

QString programBarPicture(const QString &dataRoot, int screenWidth)
{
    const TaskbarImageSetting setting =
        TaskbarImageSetting::read(TaskbarImageSetting::filePath(dataRoot, screenWidth));
    const std::optional<TaskbarTheme> theme = TaskbarTheme::fromLine(setting.line, dataRoot);
    return theme ? programBarPicture(*theme) : QString();
}

} // namespace kyr
