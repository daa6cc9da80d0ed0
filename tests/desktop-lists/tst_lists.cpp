#include "tests/support/TestMain.h"
class ListsTest : public QObject
{
    Q_OBJECT
};
KYR_TEST_MAIN(ListsTest)
#include "tst_lists.moc"
