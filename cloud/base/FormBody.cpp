#include "FormBody.h"

#include <QUrl>

QByteArray EncodedForm(const TFormFields& fields)
{
    QByteArray form;
    for (const auto& [name, value] : fields)
        form += (form.isEmpty() ? "" : "&") + QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
    return form;
}
