/*
 * Draws a payment text as a QR code, keeps the large picture on disk and copies it with the
 * payment's data into a cash register's row. The bitmap file is the only link between drawing and
 * database: Gravar_QrCode_Caixa stores whatever qrcode.bmp holds, so Desenhar_Qr_Code and
 * Salvar_Qr_Code_Bmp have to run first for the same text. It only updates, so the row must already
 * exist, which Garantir_QrCode_Caixa sees to.
 */
#include "shell/controles/qrcode_caixa.h"

#include "shell/comum/catalogo_ini.h"
#include "base/currency.h"
#include "shell/banco/dm2.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/imagens.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/registro/gravar_registro.h"

#include <QFile>

ImagensQrCode Desenhar_Qr_Code(const QString &texto) {
    ImagensQrCode r;
    r.modulo = Gerar_Qr_Code(texto);
    // A failed encoding leaves both pictures null, and Salvar_Qr_Code_Bmp then returns false
    // without touching the file.
    if (!r.modulo.isNull()) Redimensionar_Bitmap(r.modulo, r.grande, 400, 400);
    return r;
}

bool Salvar_Qr_Code_Bmp(const QImage &grande) {
    return !grande.isNull() && grande.save(Caminho_Programa(QStringLiteral("qrcode.bmp")), "BMP");
}

QString Nome_Caixa() {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    return Ler_Ini(ini, kIni_NOME_CAIXA);
}

bool Gravar_QrCode_Caixa(TDM2 &dm, const QString &caixa, const QString &payload, const QString &valor) {
    const Currency quantia = Texto_Para_Moeda(valor).value_or(Currency());
    auto q = dm.Nova_Consulta();
    q->SetSQL(QStringLiteral("update QRCODE_CAIXA set data = :data, hora = :hora, chave = :chave, "
                             "valor = cast(:valor as numeric(18,4)) where caixa = :caixa"));
    // One clock reading serves both columns, so date and time cannot fall on different sides of
    // midnight.
    const QDateTime agora = QDateTime::currentDateTime();
    q->ParamByName(QStringLiteral("data"), agora.date());
    q->ParamByName(QStringLiteral("hora"), QTime(agora.time().hour(), agora.time().minute(), agora.time().second()));
    q->ParamByName(QStringLiteral("chave"), payload);
    q->ParamByName(QStringLiteral("valor"), quantia.toSqlQ());
    q->ParamByName(QStringLiteral("caixa"), caixa);
    q->ExecSQL();
    // Committed before the picture is tried, so an unreadable file or a failed second update still
    // leaves the new payload and amount in the row.
    dm.IBTransaction1.CommitRetaining();
    try {
        QFile arquivo(Caminho_Programa(QStringLiteral("qrcode.bmp")));
        if (!arquivo.open(QIODevice::ReadOnly)) return false;
        auto f = dm.Nova_Consulta();
        f->SetSQL(QStringLiteral("update QRCODE_CAIXA set qrcode = :_nome_arq where caixa = :caixa"));
        f->ParamByName(QStringLiteral("_nome_arq"), arquivo.readAll());
        f->ParamByName(QStringLiteral("caixa"), caixa);
        f->ExecSQL();
        dm.IBTransaction1.CommitRetaining();
    } catch (const ErroBanco &) {
        return false;
    }
    return true;
}

void Garantir_QrCode_Caixa(TDM2 &dm, const QString &caixa) {
    Executar_Unidade([&] {
        auto q = dm.Nova_Consulta();
        q->SetSQL(QStringLiteral("delete from QRCODE_CAIXA where caixa = :caixa"));
        q->ParamByName(QStringLiteral("caixa"), caixa);
        q->ExecSQL();
        q->SetSQL(QStringLiteral("insert into QRCODE_CAIXA (caixa) values (:caixa)"));
        q->ParamByName(QStringLiteral("caixa"), caixa);
        q->ExecSQL();
        return true;
    });
}
