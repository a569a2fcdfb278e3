#include "DropBoxItems.h"

QString TDropBoxItem::FullPath() const
{
    const TCloudItem* parent = ParentFolder();
    if (!parent) {
        QString path = Path;
        while (path.startsWith(u'/'))
            path.remove(0, 1);
        return path;
    }
    QString result = FileName;
    int depth = 0;
    for (; parent && depth < 256; parent = parent->ParentFolder(), ++depth) {
        const auto* folder = dynamic_cast<const TDropBoxItem*>(parent);
        if (folder && !parent->ParentFolder())
            return folder->FullPath() + u'/' + result;
        result.prepend(parent->FileName + u'/');
    }
    return result;
}

void TDropBoxItem::Assign(const TCloudItem& other)
{
    TCloudItem::Assign(other);
    if (const auto* item = dynamic_cast<const TDropBoxItem*>(&other)) {
        Revision = item->Revision;
        Link = item->Link;
        Share = item->Share;
    }
}
