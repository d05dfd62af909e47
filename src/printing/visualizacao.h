#pragma once
// The preview of a report. The logic below the screens asks for it through this service; the
// screens' layer installs the window (Tform_visualizar_relatorio) and a test can install one
// that only records what it was shown.

#include <QByteArray>
#include <QString>

#include <memory>

class Relatorio;
struct Disposicao;

class Visualizador {
public:
    virtual ~Visualizador() = default;
    // Shows a PDF; returns when the operator closes the preview.
    virtual void visualizar(const QByteArray &pdf, const QString &titulo) = 0;
    // The same for a report whose PDF this is: a preview that prints can paint the report itself.
    virtual void visualizarRelatorio(const Relatorio &relatorio, const QByteArray &pdf);
    // The same for a report that was sent to `impressora` (empty: none): a preview that prints
    // offers that printer first, so a reprint from it lands where the job went.
    virtual void visualizarRelatorio(const Relatorio &relatorio, const QByteArray &pdf, const QString &impressora);
    // A report already laid out (not empty). By default its PDF is written and shown as above;
    // false when it could not be written. The screen's preview paints the pages themselves
    // and writes the PDF only when the operator saves it: a year of orders on the roll is
    // laid out in a second or two, its PDF takes several times that.
    virtual bool visualizarDisposicao(const Relatorio &relatorio, std::shared_ptr<const Disposicao> disposicao,
                                      const QString &impressora);
};

// The service in force; until one is installed a preview is only announced on standard error.
Visualizador &visualizador();
// Installs a service (not owned); nullptr goes back to the default.
void definirVisualizador(Visualizador *servico);

// Previews a report; false when there was nothing to show. `impressora`: the printer the report
// was sent to, offered first by the preview.
bool Visualizar_Relatorio(const Relatorio &relatorio, const QString &impressora = {});
