#include "CloudTypes.h"

void AddHeader(TCoreCloudHeaders& headers, const QString& name, const QString& value)
{
    headers.append({name, value});
}
