// zndcloud: the cloud service of Zindar Dict and its administration on the same store.
#include "cloudadmin.h"

#include <QCoreApplication>

#include <malloc.h>

int main(int argc, char *argv[])
{
    // Request bodies of more than 128 KiB live in pages of their own, which go back to the
    // system the moment the request is done, whatever else the process holds.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // Smaller blocks stay with the process: giving each freed one back and taking it again
    // costs every request a trip through the kernel's memory map.
    mallopt(M_TRIM_THRESHOLD, 16 * 1024 * 1024);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zndcloud"));
    return cloud::runCommand(app.arguments());
}
