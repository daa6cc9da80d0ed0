/* The file browser library (libkyr.so in the program folder).
 *
 * Programs load the library by absolute path when they need a chooser, look up pGetOpenFileName by
 * name, call it and unload the library again. The library must be called on the thread of the running
 * QApplication; it shares the caller's Qt.
 */
#ifndef KYR_FILEBROWSER_H
#define KYR_FILEBROWSER_H

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

/* Units of a path buffer, terminator included. */
#define KYR_FILEBROWSER_PATH_UNITS 260

/* Shows the full-screen "File Browser" and waits until the user chooses or cancels. While it is open
 * the caller's windows do not react; only one chooser runs per process at a time.
 *
 * module: the handle the caller got when loading the library, or NULL; not used.
 * owner:  a QWidget * of the caller (the chooser is placed over it and brings it forward when it
 *         ends), or NULL. A pointer that is not a live widget is treated as NULL.
 * path:   caller-owned buffer of KYR_FILEBROWSER_PATH_UNITS UTF-16 units, never NULL.
 *         In: the terminated folder to start in (empty = the root "/"); a buffer without a terminator
 *         starts at the root. Out: the chosen text, terminated (a path, a folder or a directive such
 *         as "@clock"); names that would not fit are refused in the chooser, never cut.
 * filter: terminated UTF-16 text owned by the caller: "*.exe", "*.bmp", "*.olm", "*.*" or "***"
 *         (folders only). It picks the starting kind (the first of those tokens it contains) and is
 *         used unchanged as the starting file pattern. NULL is an empty filter.
 * title:  terminated UTF-16 text owned by the caller, drawn at the top of the chooser; NULL is none.
 *
 * Returns 1 when the user confirmed a non-empty name (now in path), 0 when the user cancelled, when
 * another chooser of this process is open or when the chooser cannot be shown; path then keeps its
 * contents. The library keeps no pointer to any argument after it returns. */
int pGetOpenFileName(void *module, void *owner, char16_t *path, const char16_t *filter,
                     const char16_t *title);

/* The type to resolve the export as. */
typedef int (*KyrGetOpenFileNameFunction)(void *module, void *owner, char16_t *path, const char16_t *filter,
                                          const char16_t *title);

#ifdef __cplusplus
}
#endif

#endif
