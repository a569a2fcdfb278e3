#include "DropBoxItems.h"

#include "CloudCustomDropBox.h"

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

QString TDropBoxItem::ServicePath() const
{
    const QString path = FullPath();
    return path.isEmpty() ? QString() : u'/' + path;
}

QString TDropBoxItem::Link()
{
    if (m_link.isEmpty())
        if (auto* client = dynamic_cast<TAdvCustomDropBox*>(CloudStorage()))
            m_link = client->GetLink(this);
    return m_link;
}

QString TDropBoxItem::Share()
{
    if (m_share.isEmpty())
        if (auto* client = dynamic_cast<TAdvCustomDropBox*>(CloudStorage()))
            m_share = client->GetShare(this);
    return m_share;
}

void TDropBoxItem::Assign(const TCloudItem& other)
{
    TCloudItem::Assign(other);
    if (const auto* item = dynamic_cast<const TDropBoxItem*>(&other)) {
        Revision = item->Revision;
        m_link = item->m_link;
        m_share = item->m_share;
    }
}
