/*
 * Tests, prepares and refills the store's cloud database from the local one, and tells the
 * operator the outcome in dialogs. The uploads wrap each local row in a TRegistroNuvem, which
 * collects column and value pairs and writes them when its key is given. Before replacing cloud
 * data they check that the database belongs to this company, then empty the cloud tables and
 * refill them row by row until the first failure. Connection state, missing tables and replication
 * levels are shared through Modo_Nuvem(). Product pictures are also written as local files, and a
 * background upload starts once the products are marked.
 */
#include "settings/nuvem_ferramentas.h"

#include "catalogue/produtos.h"
#include "online_orders/agendador.h"
#include "shell/banco/dialeto_sql.h"
#include "settings/banco_conectado.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/banco/nuvem.h"
#include "shell/banco/tabelas_nuvem.h"
#include "shell/comum/mensagem_servidor.h"
#include "shell/registro/sql_pendente.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/envio_imagens_produtos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/registro_telas.h"
#include "shell/registro/gravar_nuvem_direto.h"
#include "shell/comum/mensagem_erro.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTimer>
#include <QWidget>

#include <stdexcept>

namespace {

// A connection name of its own lets Trocar_Banco_Nuvem try a new address while the working cloud
// connection stays as it is.
const QString kConexaoTeste = QStringLiteral("MyConnection_Teste");
const QString kConcluida = QStringLiteral("Operação concluída.");
const QString kCnpjNaoConfere = QStringLiteral("CNPJ do banco de dados na nuvem não confere.");


// ---- one row of a local table into the cloud

// The pairs of one record, typed from the local row; the key last.
class TRegistroNuvem {
public:
    // Keeps a reference to the query, not a copy of the row: each pair reads the row the cursor is
    // on, so a record must be filled and written before the caller moves to the next row.
    TRegistroNuvem(QString tabela, const TConsulta &origem) : tabela_(std::move(tabela)), q_(origem) {}

    // Quoted text, as the local row holds it.
    TRegistroNuvem &texto(const char *destino, const char *origem = nullptr) {
        // With no origem the same name serves both sides; with one, the value is read from the
        // local column origem and stored under destino.
        return par(destino, valorOu(origem ? origem : destino, [](const TCampo &c) { return TValorSql(c.AsString()); }));
    }
    // An amount.
    TRegistroNuvem &moeda(const char *destino, const char *origem = nullptr) {
        return par(destino, valorOu(origem ? origem : destino, [](const TCampo &c) { return TValorSql(c.AsCurrency()); }));
    }
    // A whole number as the local row holds it.
    TRegistroNuvem &inteiro(const char *destino, const char *origem = nullptr) {
        return par(destino, valorOu(origem ? origem : destino, [](const TCampo &c) { return TValorSql(c.AsLargeInt()); }));
    }
    // For values that do not come straight from the row, such as the company code or a checked
    // date. It skips the FieldExists and null handling of the other setters.
    TRegistroNuvem &valor(const char *destino, const TValorSql &v) { return par(destino, v); }

    // The key pair: writes the record. Empty on success, the reason otherwise.
    QString gravar(const char *chave, const TValorSql &v) {
        // The pairs go one call at a time with false, and only the closing call with the key
        // passes true and has its outcome looked at. The key must therefore come last, and a
        // record that never reaches gravar sends nothing.
        for (const auto &[c, val] : pares_) Gravar_Registro_Nuvem_Direto(tabela_, c, val, false);
        QString erro;
        if (Gravar_Registro_Nuvem_Direto(tabela_, QLatin1String(chave), v, true, &erro) == TEnvioNuvem::Enviado) return {};
        // An empty return means success to every caller, so a failure that brings no text of its
        // own gets a fixed one here.
        return erro.isEmpty() ? QStringLiteral("a nuvem não recebeu o registro.") : erro;
    }

private:
    // A column the local table lacks and a null field both give a default TValorSql, so an older
    // or narrower local table does not stop the upload. The pair is still added, with that empty
    // value.
    template <class F> TValorSql valorOu(const char *coluna, F conversao) {
        const QString n = QLatin1String(coluna);
        if (!q_.FieldExists(n)) return {};
        const TCampo c = q_.FieldByName(n);
        return c.IsNull() ? TValorSql() : conversao(c);
    }
    TRegistroNuvem &par(const char *destino, const TValorSql &v) {
        // Pairs keep the order of the calls, and a column named twice would be sent twice, as
        // nothing here looks for duplicates.
        pares_.push_back({QLatin1String(destino), v});
        return *this;
    }

    QString tabela_;
    const TConsulta &q_;
    std::vector<std::pair<QString, TValorSql>> pares_;
};

// Reads the key without the FieldExists test that valorOu makes, so the select behind the row has
// to include this column.
TValorSql chaveInteira(const TConsulta &q, const char *coluna) {
    const TCampo c = q.FieldByName(QLatin1String(coluna));
    return c.IsNull() ? TValorSql() : TValorSql(c.AsLargeInt());
}

// Every row of a local table through `gravarLinha`; the first failure ends the run with its
// message. True when every row went.
bool enviarTabela(const QString &sqlOrigem, const std::function<QString(const TConsulta &)> &gravarLinha,
                  const std::function<QString(const TConsulta &)> &nomeLinha) {
    // gravarLinha answers with an empty text for a row that went; nomeLinha is called just for the
    // row that failed, to name it in the warning.
    auto q = banco().Nova_Consulta();
    q->SetSQL(sqlOrigem);
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        const QString erro = gravarLinha(*q);
        if (!erro.isEmpty()) {
            dialogos().aviso(QStringLiteral("O envio para a nuvem parou em %1: %2").arg(nomeLinha(*q), erro));
            return false;
        }
    }
    return true;
}

// Trimmed, so padding in fixed-width columns does not end up in messages or in the product code
// that becomes a key and a file name.
QString campoTexto(const TConsulta &q, const char *c) { return q.FieldByName(QLatin1String(c)).AsString().trimmed(); }

// The chain ends in gravar because that call does the writing; a new column has to be added before
// it.
QString gravarGrupo(const TConsulta &q) {
    return TRegistroNuvem(QStringLiteral("GRUPOS"), q)
        .texto("grupo")
        .texto("DESTINO_IMPRESSAO")
        .inteiro("PREPARO")
        .inteiro("CATEGORIA_PIZZA")
        .inteiro("PAG")
        .texto("CST")
        .texto("CFOP")
        .inteiro("pausar_venda")
        .inteiro("DISPONIVEL")
        .inteiro("WHATS")
        .inteiro("CD_EMPRESA")
        .gravar("cd_grupo", chaveInteira(q, "cd_grupo"));
}

// Used by both the full catalogue upload and the groups-only one. Each of them empties the cloud's
// grupos beforehand; this function does not.
bool enviarGrupos() {
    return enviarTabela(QStringLiteral("select * from GRUPOS"), gravarGrupo,
                        [](const TConsulta &q) { return QStringLiteral("a categoria %1").arg(campoTexto(q, "grupo")); });
}

void executarNuvem(const QString &sql) {
    auto q = Nova_Consulta_Nuvem();
    q->SetSQL(sql);
    q->ExecSQL();
}

// Backslashes are turned before the absolute test so both spellings of a path are judged alike. A
// setting of "fotos\produtos" becomes "fotos/produtos", counts as relative and is resolved by
// Caminho_Programa, while an absolute path is used as it stands.
QString pastaImagens() {
    QString pasta = Ler_Ini(Ini_Configuracoes(), kIni_pasta_imagens).trimmed();
    pasta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::isAbsolutePath(pasta) ? pasta : Caminho_Programa(pasta);
}

// The same rule as the upload thread's: a code used as a file name stays one plain name.
bool codigoSeguro(const QString &codigo) {
    // The first character may not be a dot, and slashes, spaces and accents are refused anywhere.
    // "12.5" passes, ".a" fails the pattern, and "a..b" matches the pattern but is refused by the
    // second test.
    static const QRegularExpression permitido(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]*$"));
    return permitido.match(codigo).hasMatch() && !codigo.contains(QLatin1String(".."));
}

// The picture file the upload thread sends; a failed write is the product's failure.
QString gravarImagemLocal(const QString &codigo, const QByteArray &imagem) {
    // No picture, or a code that cannot be a file name, counts as success: the file is skipped and
    // the product row still goes to the cloud.
    if (imagem.isEmpty() || !codigoSeguro(codigo)) return {};
    const QString pasta = pastaImagens();
    // A folder that could not be made is not tested here; it shows up as the failed open just
    // below.
    QDir().mkpath(pasta);
    QFile f(QDir(pasta).filePath(codigo + QStringLiteral(".bmp")));
    // Truncate keeps the tail of a longer old picture from surviving behind a shorter new one. The
    // byte count and the flush bring a full disk to light here, while the error can still be
    // returned, rather than when the file closes.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(imagem) != imagem.size() || !f.flush())
        return QStringLiteral("não foi possível gravar a imagem %1: %2").arg(f.fileName(), f.errorString());
    return {};
}

// Writes the picture file first and then, if nuvem is set, the cloud row. Either step can return
// the reason that stops the caller's loop, and a picture that cannot be saved keeps the row from
// being sent.
QString gravarProduto(const TConsulta &q, bool comImagem, bool nuvem) {
    const QString codigo = campoTexto(q, "codigo");
    const QByteArray imagem = q.FieldExists(QStringLiteral("IMAGEM")) ? q.FieldByName(QStringLiteral("IMAGEM")).AsBytes() : QByteArray();
    if (const QString e = gravarImagemLocal(codigo, imagem); !e.isEmpty()) return e;
    if (!nuvem) return {};
    // Falls back to the workstation's clock when no valid server date is held.
    const QDateTime servidor = Modo_Nuvem().Data_Servidor.isValid() ? Modo_Nuvem().Data_Servidor : QDateTime::currentDateTime();
    TRegistroNuvem r(QStringLiteral("PRODUTOS"), q);
    r.texto("CODIGO_BARRA", "codigo_barra").texto("NOME", "nome").texto("codigo_fornecedores");
    r.moeda("peso").moeda("mva").moeda("icms_desonerado");
    r.texto("ncm").texto("descricao").texto("grupo").texto("tipo").texto("sugerir_codigo").texto("sugerir_descricao");
    r.moeda("preco_app").moeda("custo").moeda("lucro").moeda("venda").moeda("preco2");
    r.inteiro("pausar_venda");
    r.moeda("ESTOQUE").moeda("ESTOQUE_MINIMO").moeda("ESTOQUE_MAXIMO");
    r.texto("PROMOCAO");
    // Only a real date reaches the cloud's date column.
    const TCampo validade = q.FieldByName(QStringLiteral("VALIDADE"));
    // For a missing or invalid date the column is left out of the record altogether, unlike the
    // other columns, which are sent with an empty value.
    if (!validade.IsNull() && validade.AsDate().isValid()) r.valor("VALIDADE", TValorSql(validade.AsDate()));
    r.moeda("PRECO_PROMOCAO");
    r.texto("OP_UNIDADE").texto("UNIDADE");
    r.inteiro("EXPORTAR_COMANDA").inteiro("COBRAR_TAXA_SERVICO").inteiro("PREPARO").inteiro("DISPONIVEL");
    r.valor("DATA_ULTIMA", TValorSql(servidor.date()));
    r.texto("CST").texto("CFOP").texto("CEST");
    r.moeda("ALIQ_ICMS");
    // The date is the one chosen above, but the time of day comes from the workstation.
    r.valor("ALTERACAO", Texto_Ultima_Alteracao(servidor.date(), QTime::currentTime(), Operador().Usuario_Nome));
    // Taken from the company in use, not from the local row as the other tables do with their
    // CD_EMPRESA.
    r.valor("CD_EMPRESA", TValorSql(Variaveis().principal.Cd_Empresa));
    r.inteiro("CD_PRODUTO");
    // The bytes travel in the row only when the caller asked for pictures and there is one;
    // otherwise IMAGEM is not named at all.
    if (comImagem && !imagem.isEmpty()) r.valor("IMAGEM", TValorSql::Bytes(imagem));
    return r.gravar("codigo", TValorSql(codigo));
}

// ---- the picture upload started here, ended by the main window's timer

TEnvioImagensProdutos &envioImagens() {
    // One instance for the whole run of the program: the scheduler keeps its thread and a callback
    // that reaches it again, so it has to outlive the function that starts the upload.
    static TEnvioImagensProdutos e;
    return e;
}

// Starts the upload, then hands its thread and its ending callback to the scheduler's variables
// before the timer is started, so the timer finds both in place.
void iniciarEnvioImagens() {
    TEnvioImagensProdutos &e = envioImagens();
    e.Iniciar();
    TVarAgendador &a = Agendador_Vars();
    a.Thread_Envio_Imagens = e.Thread();
    a.Terminar_Envio_Imagens = [] { envioImagens().Terminar(); };
    // The main window's timer ends it (a program without windows has none).
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = w->findChild<QTimer *>(kTimerEndThread)) t->start();
}

} // namespace

// The gate before cloud data is replaced: the connection must be up, the station level at least 2,
// and the database this company's own or claimed just now (Reivindicado). With avisar false it
// answers without a dialog.
bool Nuvem_Pronta_E_Propria(bool avisar) {
    const TModoNuvem &m = Modo_Nuvem();
    if (!Nuvem_Conectada() || !m.Conectado_Nuvem || m.Nivel_Estacao < 2) {
        if (avisar) dialogos().aviso(QStringLiteral("Sem conexão com o banco de dados na nuvem."));
        return false;
    }
    // Asked only after the connection tests, since it has to query the cloud itself.
    const TResultadoDonoNuvem d = Verificar_Dono_Nuvem(Conexao_Direta_Nuvem(), Variaveis().empresa);
    if (d.dono == TDonoNuvem::Proprio || d.dono == TDonoNuvem::Reivindicado) return true;
    // Only a database of another company gets the CNPJ message; the remaining outcomes show the
    // reason the check returned.
    if (avisar) dialogos().aviso(d.dono == TDonoNuvem::Alheio ? kCnpjNaoConfere : d.erro);
    return false;
}

// Returns false only when the database belongs to another company. A failed connection or a
// settings file that cannot be written is told to the operator and still returns true, so true
// does not mean that the switch took place.
bool Trocar_Banco_Nuvem(const QString &host, const QString &usuario, const QString &nomeBanco) {
    const TIniFile &endereco = Ini_Endereco();
    // Starting from Erro means that a connection that never opens falls into the error branch
    // below without being set there.
    TDonoNuvem dono = TDonoNuvem::Erro;
    QString erro;
    {
        // The inner block exists for the lifetime of this handle: Qt wants no QSqlDatabase copy
        // alive when removeDatabase runs. Passing false fetches a leftover connection without
        // opening it.
        QSqlDatabase teste = QSqlDatabase::contains(kConexaoTeste) ? QSqlDatabase::database(kConexaoTeste, false)
                                                                   : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), kConexaoTeste);
        teste.close();
        teste.setHostName(host.trimmed());
        teste.setUserName(usuario.trimmed());
        teste.setDatabaseName(nomeBanco.trimmed());
        // Password and port are not parameters: they come from the settings file, and are not
        // among the values saved further down.
        teste.setPassword(Ler_Ini(endereco, kEnd_servidor_senha));
        bool ok = false;
        const int porta = Ler_Ini(endereco, kEnd_servidor_host_porta).trimmed().toInt(&ok);
        // Anything that is not a port from 1 to 65535 gives the MySQL default: "3307" is used as
        // it is, while an empty text, "abc", "0" and "70000" all become 3306.
        teste.setPort(ok && porta > 0 && porta <= 65535 ? porta : 3306);
        // Bounds the wait for a host that does not answer, as open() blocks the caller meanwhile.
        teste.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(kTempoLimiteNuvem));
        if (!teste.open()) {
            erro = Mensagem_Erro_Nuvem(teste.lastError().text(),
                                       QStringLiteral("%1:%2/%3").arg(teste.hostName()).arg(teste.port()).arg(teste.databaseName()));
        } else {
            // Wraps the test connection for the owner check and is gone at the end of this branch,
            // before the connection is closed and removed.
            TConexaoDireta conexao(teste, Dialeto_MySQL());
            const TResultadoDonoNuvem d = Verificar_Dono_Nuvem(conexao, Variaveis().empresa);
            dono = d.dono;
            erro = d.erro;
        }
        teste.close();
    }
    QSqlDatabase::removeDatabase(kConexaoTeste);

    if (dono == TDonoNuvem::Alheio) {
        // Checked before anything was written or re-pointed: the workstation keeps its own cloud.
        dialogos().aviso(kCnpjNaoConfere);
        return false;
    }
    if (dono == TDonoNuvem::Erro) {
        dialogos().aviso(erro.isEmpty() ? QStringLiteral("Não foi possível conectar ao banco de dados na nuvem.") : erro);
        return true;
    }
    TIniFile &ini = Ini_Endereco();
    // Saves the same trimmed values that were just tested, and only once the owner check has
    // passed.
    if (!Gravar_Ini(ini, {{&kEnd_servidor_banco, nomeBanco.trimmed()},
                          {&kEnd_servidor_usuario, usuario.trimmed()},
                          {&kEnd_servidor_host, host.trimmed()}})) {
        dialogos().aviso(QStringLiteral("Não foi possível gravar o arquivo endereco.ini."));
        return true;
    }
    // The working connection is set up from the values just saved, so it has to come after the
    // write succeeded.
    Configurar_Conexao_Nuvem(ini);
    QString erroAbrir;
    if (!Abrir_Nuvem(&erroAbrir)) dialogos().aviso(Mensagem_Erro_Nuvem(erroAbrir));
    return true;
}

namespace {

// Empty when the queue had nothing to do, so it can be appended to any message. With 5 sent and 1
// failed it adds two lines: the 5 that went, and the 1 still queued with its last error.
QString enviadasTexto(const TResultadoReplay &r) {
    if (r.executados == 0 && r.falhas == 0) return QString();
    QString t = QStringLiteral("\n%1 gravação(ões) da fila enviada(s).").arg(r.executados);
    if (r.falhas > 0)
        t += QStringLiteral("\n%1 continua(m) na fila: %2").arg(r.falhas).arg(Mensagem_Erro_Nuvem(r.ultimoErro));
    return t;
}

// Turns a database error into a result with one failure, so the caller can still show its own
// message with the queue's error appended.
TResultadoReplay enviarFila() {
    try {
        return Replicar_SQL_Pendente();
    } catch (const ErroBanco &e) {
        TResultadoReplay r;
        r.falhas = 1;
        r.ultimoErro = e.textoServidor();
        return r;
    }
}

}  // namespace

bool Testar_Conexao_Nuvem() {
    TModoNuvem &m = Modo_Nuvem();
    if (!Nuvem_Configurada(Ini_Endereco())) {
        dialogos().aviso(QStringLiteral("Nenhum banco de dados na nuvem configurado: endereco.ini não tem servidor_host."));
        return false;
    }
    // A connection that is open may be one the server has already dropped: a new one is made.
    if (QSqlDatabase db = Conexao_Nuvem(); db.isValid()) db.close();
    if (!Reconectar_Nuvem()) {
        // Missing tables are listed only when the database is not another company's; in that case
        // the CNPJ message takes precedence over the list.
        if (!m.Tabelas_Ausentes.isEmpty() && !m.Banco_Alheio) {
            // The app's tables apart from the mirror tables, each told by its count.
            TTabelasAusentesNuvem ausentes;
            // Splits the one list into app and mirror tables, ignoring case because table names
            // may be spelled differently on the server.
            const QStringList app = Tabelas_App_Nuvem();
            for (const QString &t : m.Tabelas_Ausentes)
                (app.contains(t, Qt::CaseInsensitive) ? ausentes.app : ausentes.espelho) << t;
            dialogos().aviso(QStringLiteral("Não conectado no banco app.\n\n") + Mensagem_Tabelas_Ausentes(ausentes, Nome_Servidor_Nuvem()));
        } else if (m.Banco_Alheio) {
            dialogos().aviso(kCnpjNaoConfere);
        } else {
            dialogos().aviso(Mensagem_Erro_Nuvem(m.Erro_Conexao));
        }
        return false;
    }
    // The queued writes go out only after the reconnection succeeded, and their count joins the
    // success message.
    const TResultadoReplay fila = enviarFila();
    dialogos().informacao(QStringLiteral("Conectado ao banco de dados da nuvem %1.").arg(Nome_Servidor_Nuvem()) + enviadasTexto(fila));
    return true;
}

// Returns true only when the cloud is connected at the end and no table is reported missing;
// having created some tables is not enough.
bool Criar_Tabelas_Nuvem_Configuracao() {
    TModoNuvem &m = Modo_Nuvem();
    if (!Nuvem_Configurada(Ini_Endereco())) {
        dialogos().aviso(QStringLiteral("Nenhum banco de dados na nuvem configurado: endereco.ini não tem servidor_host, "
                                        "servidor_host_porta, servidor_usuario, servidor_senha e servidor_banco."));
        return false;
    }
    QString erro;
    try {
        // A connection already open is reused; otherwise it is configured from the settings file
        // and opened first.
        if (!Nuvem_Conectada()) {
            Configurar_Conexao_Nuvem(Ini_Endereco());
            if (!Abrir_Nuvem(&erro)) {
                dialogos().aviso(Mensagem_Erro_Nuvem(erro));
                return false;
            }
        }
    } catch (const std::exception &e) {
        dialogos().aviso(QString::fromUtf8(e.what()));
        return false;
    }
    // Another company's database gets nothing.
    if (Verificar_Dono_Nuvem(Conexao_Direta_Nuvem(), Variaveis().empresa).dono == TDonoNuvem::Alheio) {
        m.Banco_Alheio = true;
        dialogos().aviso(kCnpjNaoConfere);
        return false;
    }
    // Tables are created first, then the connection is made again, and only then is the schema
    // updated, if that reconnection worked.
    const TResultadoCriacaoNuvem feito = Criar_Tabelas_Nuvem(Conexao_Direta_Nuvem());
    Reconectar_Nuvem();
    if (Nuvem_Conectada()) Atualizar_Esquema_Nuvem(Variaveis().empresa.var_empresa_UF);
    TTabelasAusentesNuvem faltam;
    try {
        if (Nuvem_Conectada()) faltam = Tabelas_Ausentes_Nuvem(Conexao_Direta_Nuvem());
    } catch (const ErroBanco &) {
    }
    // Replaces the list held in the shared state with the one just read, which
    // Testar_Conexao_Nuvem also draws on for its message.
    m.Tabelas_Ausentes = faltam.app + faltam.espelho;
    const bool completo = Nuvem_Conectada() && faltam.vazio();
    QString texto = QStringLiteral("Banco de dados da nuvem %1: %2 tabela(s) criada(s), %3 coluna(s) acrescentada(s).")
                        .arg(Nome_Servidor_Nuvem())
                        .arg(feito.criadas.size())
                        .arg(feito.colunas.size());
    if (completo) {
        texto += QStringLiteral("\nO banco tem todas as tabelas do programa e do aplicativo.");
        // The queue is sent only in this branch, when the tables its writes may need are present.
        texto += enviadasTexto(enviarFila());
        dialogos().informacao(texto);
    } else {
        if (!faltam.vazio()) texto += QStringLiteral("\nAinda faltam: ") + (faltam.app + faltam.espelho).join(QStringLiteral(", ")) + QLatin1Char('.');
        if (!Nuvem_Conectada()) texto += QStringLiteral("\n") + Mensagem_Erro_Nuvem(m.Erro_Conexao);
        // The failures collected while creating tables are joined into one text with " | " and
        // passed along with the summary.
        dialogos().aviso(Mensagem_Servidor(texto, feito.falhas.join(QStringLiteral(" | "))));
    }
    return completo;
}

bool Carregar_Catalogo_Nuvem() {
    TDM2 &dm = banco();
    // Nothing is written before the cloud is known to be this company's.
    const bool nuvem = Nuvem_Conectada() && Modo_Nuvem().Conectado_Nuvem && Modo_Nuvem().Nivel_Estacao >= 2;
    // Being offline is not an error: nuvem is then false, and the local clean-up and picture files
    // still go ahead. A connected cloud that fails the owner check ends the run before even the
    // local tables are touched.
    if (nuvem && !Nuvem_Pronta_E_Propria()) return false;
    // Local clean-up: the values the app cannot read as empty, and every sale pause lifted. Local
    // only: the cloud gets these rows whole from the upload below, and an upload that cannot run
    // leaves nothing in the outbox.
    for (const char *dia : {"segunda", "terca", "quarta", "quinta", "sexta", "sabado", "domingo"}) {
        // Set again ahead of each statement, so none of them depends on what the previous call
        // left in the flag.
        Modo_Nuvem().Replicar_Nuvem = 0;
        Alterar_Registros(QStringLiteral("update pizza_tamanho set promocao_%1=0 where promocao_%1 is null").arg(QLatin1String(dia)), {});
    }
    Modo_Nuvem().Replicar_Nuvem = 0;
    Alterar_Registros(QStringLiteral("update produtos set preco2=0 where preco2 is null"), {});
    Modo_Nuvem().Replicar_Nuvem = 0;
    Alterar_Registros(QStringLiteral("update produtos set pausar_venda=0"), {});
    if (nuvem) {
        Data_Hora_Servidor();
        // The cloud tables are emptied rather than updated in place, since a row deleted locally
        // would otherwise live on there.
        for (const char *t : {"grupos", "produtos", "app_site_bairros", "pizza_tamanho", "pizza_sabores", "pizza_sabores_preco",
                              "pizza_bordas"})
            executarNuvem(QStringLiteral("delete from %1").arg(QLatin1String(t)));

        // Builds the function that names a failed row. nomeChave("a borda", "borda") on a row
        // whose borda is "Catupiry" gives "a borda Catupiry". The captured pointers are string
        // literals, so they stay valid after this lambda returns.
        const auto nomeChave = [](const char *rotulo, const char *coluna) {
            return [rotulo, coluna](const TConsulta &q) {
                return QStringLiteral("%1 %2").arg(QLatin1String(rotulo), campoTexto(q, coluna));
            };
        };
        // The && chain stops at the first table that fails, and enviarTabela has already told the
        // operator why, so the return below adds no message.
        const bool ok =
            enviarTabela(
                QStringLiteral("select * from PIZZA_BORDAS"),
                [](const TConsulta &q) {
                    return TRegistroNuvem(QStringLiteral("PIZZA_BORDAS"), q)
                        .texto("FORMA_SELECAO")
                        .texto("ativo")
                        .texto("borda")
                        .moeda("preco")
                        .inteiro("CD_EMPRESA")
                        .gravar("cd_borda", chaveInteira(q, "cd_borda"));
                },
                nomeChave("a borda", "borda")) &&
            enviarTabela(
                QStringLiteral("select * from PIZZA_SABORES_PRECO"),
                [](const TConsulta &q) {
                    return TRegistroNuvem(QStringLiteral("PIZZA_SABORES_PRECO"), q)
                        .texto("ativo")
                        .texto("categoria")
                        .texto("ingredientes")
                        .texto("codigo")
                        .texto("sabor")
                        .texto("tamanho")
                        .moeda("preco")
                        .moeda("adicional")
                        .inteiro("CD_EMPRESA")
                        .gravar("cd_desc", chaveInteira(q, "cd_desc"));
                },
                nomeChave("o preço do sabor", "sabor")) &&
            enviarTabela(
                QStringLiteral("select * from pizza_sabores"),
                [](const TConsulta &q) {
                    return TRegistroNuvem(QStringLiteral("PIZZA_SABORES"), q)
                        .texto("ativo")
                        .texto("codigo")
                        .texto("categoria")
                        .texto("sabor")
                        .texto("ingredientes")
                        .inteiro("CD_EMPRESA")
                        .gravar("cd_sabor", chaveInteira(q, "cd_sabor"));
                },
                nomeChave("o sabor", "sabor")) &&
            enviarTabela(
                QStringLiteral("select * from PIZZA_TAMANHO"),
                [](const TConsulta &q) {
                    // A named record instead of one chain, because the seven promotion columns are
                    // added in a loop. Those are the columns whose nulls were set to 0 above.
                    TRegistroNuvem r(QStringLiteral("PIZZA_TAMANHO"), q);
                    r.texto("descricao").texto("tamanho").moeda("fatias").moeda("qtd_sabor").moeda("venda").inteiro("CD_EMPRESA");
                    for (const char *c : {"promocao_segunda", "promocao_terca", "promocao_quarta", "promocao_quinta",
                                          "promocao_sexta", "promocao_sabado", "promocao_domingo"})
                        r.moeda(c);
                    r.texto("sugerir_codigo").texto("sugerir_descricao");
                    return r.gravar("cd_tamanho", chaveInteira(q, "cd_tamanho"));
                },
                nomeChave("o tamanho", "tamanho")) &&
            enviarTabela(
                QStringLiteral("select * from bairros"),
                [](const TConsulta &q) {
                    // Source and target differ here: the local bairros fills app_site_bairros, its
                    // valor becomes taxa_entrega, and the key is sent as text where the other
                    // tables send a whole number.
                    return TRegistroNuvem(QStringLiteral("app_site_bairros"), q)
                        .texto("bairro")
                        .texto("tempo")
                        .moeda("taxa_entrega", "valor")
                        .gravar("codigo", TValorSql(q.FieldByName(QStringLiteral("codigo")).AsString()));
                },
                nomeChave("o bairro", "bairro")) &&
            enviarGrupos();
        if (!ok) return false;
    }
    // Products: the picture files always, the cloud rows when connected.
    const bool comImagem = Modo_Nuvem().Nivel_Replicacao >= 2;
    auto q = dm.Nova_Consulta();
    q->SetSQL(QStringLiteral("select * from produtos order by codigo"));
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        // Products have their own loop instead of enviarTabela: an exception is turned into the
        // same kind of text as a returned error, so both stop the run with a message naming the
        // product.
        QString erro;
        try {
            erro = gravarProduto(*q, comImagem, nuvem);
        } catch (const std::exception &e) {
            erro = Mensagem_Do_Erro(e, QStringLiteral("enviar o produto à nuvem"));
        }
        if (!erro.isEmpty()) {
            dialogos().aviso(QStringLiteral("O envio dos produtos parou no produto %1 - %2: %3")
                                 .arg(campoTexto(*q, "codigo"), campoTexto(*q, "nome"), erro));
            return false;
        }
    }
    // Passing false leaves the closing message to this function, so the operator sees it once; a
    // failure in there has already shown its own warning.
    if (nuvem && Modo_Nuvem().Nivel_Replicacao >= 2 && !Rearmar_Imagens_Nuvem(false)) return false;
    dialogos().informacao(kConcluida);
    return true;
}

bool Carregar_Grupos_Nuvem() {
    banco();
    // Has to come before the delete, which would otherwise empty a database not yet known to be
    // this company's.
    if (!Nuvem_Pronta_E_Propria()) return false;
    executarNuvem(QStringLiteral("delete from grupos"));
    if (!enviarGrupos()) return false;
    dialogos().informacao(kConcluida);
    return true;
}

// Marks every product locally and in the cloud, then starts the picture upload. With avisar false
// only the closing message is dropped; warnings still appear.
bool Rearmar_Imagens_Nuvem(bool avisar) {
    TDM2 &dm = banco();
    {
        auto q = dm.Nova_Consulta();
        // No where clause: every local product is marked again, whether or not its picture
        // changed.
        q->SetSQL(QStringLiteral("update produtos set processar=1, random=?"));
        // bounded(9999) gives 0 to 9998. A single number is drawn for all local rows, and the
        // cloud gets a separate draw below, so the two sides need not match.
        q->AddParam(QString::number(QRandomGenerator::global()->bounded(9999)));
        q->ExecSQL();
        // Committed before the cloud is checked, so the local marks stay even when the function
        // then returns false.
        dm.IBTransaction1.CommitRetaining();
    }
    if (!Nuvem_Pronta_E_Propria()) return false;
    auto n = Nova_Consulta_Nuvem();
    n->SetSQL(QStringLiteral("update produtos set random=?"));
    n->AddParam(QString::number(QRandomGenerator::global()->bounded(9999)));
    try {
        n->ExecSQL();
    } catch (const ErroBanco &e) {
        dialogos().aviso(e.mensagem());
        return false;
    }
    // Reached only once both updates have succeeded, so no upload starts for a cloud that could
    // not be marked.
    iniciarEnvioImagens();
    if (avisar) dialogos().informacao(kConcluida);
    return true;
}
