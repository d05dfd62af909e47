#include "shell/banco/servico_firebird.h"

#include "shell/banco/banco_criacao.h"
#include "shell/banco/status_firebird.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QFile>
#include <QStringList>

#include <ibase.h>

#include <string>

namespace {

constexpr char kServicoLocal[] = "service_mgr";
constexpr unsigned short kTamanhoResposta = 32000;

// The kind of failure, from every error code the status vector carries (the first is often only
// "I/O error during ..." and the cause follows).
FalhaServicoFirebird::Tipo tipoStatus(const ISC_STATUS *status) {
    for (const ISC_STATUS *p = status; *p != isc_arg_end;) {
        const ISC_STATUS tipo = p[0], valor = p[1];
        if (tipo == isc_arg_gds) {
            switch (valor) {
            case isc_login: return FalhaServicoFirebird::Login;
            case isc_network_error:
            case isc_net_connect_err:
            case isc_net_read_err:
            case isc_net_write_err:
            case isc_unavailable: return FalhaServicoFirebird::Rede;
            case isc_io_write_err:
            case isc_io_create_err: return FalhaServicoFirebird::Gravacao;
            case isc_shutfail: return FalhaServicoFirebird::EmUso;
            default: break;
            }
        }
        if (tipo == isc_arg_cstring) p += 3;  // kind, length, text
        else p += 2;
    }
    return FalhaServicoFirebird::Outra;
}

bool falhou(const ISC_STATUS *status, FalhaServicoFirebird &falha) {
    falha.tipo = tipoStatus(status);
    falha.texto = Texto_Status_Firebird(status);
    return false;
}

void texto1(std::string &b, char item, const QByteArray &valor) {
    b.push_back(item);
    b.push_back(static_cast<char>(valor.size()));
    b.append(valor.constData(), static_cast<size_t>(valor.size()));
}

void texto2(std::string &b, char item, const QByteArray &valor) {
    b.push_back(item);
    b.push_back(static_cast<char>(valor.size() & 0xff));
    b.push_back(static_cast<char>((valor.size() >> 8) & 0xff));
    b.append(valor.constData(), static_cast<size_t>(valor.size()));
}

void inteiro4(std::string &b, char item, int valor) {
    b.push_back(item);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((valor >> (8 * i)) & 0xff));
}

int tamanho2(const char *p) { return static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8); }

// A services manager attachment, detached whatever happens.
class TServico {
public:
    ~TServico() {
        if (!handle_) return;
        ISC_STATUS_ARRAY status{};
        Preparar_Chamada_Firebird();
        isc_service_detach(status, &handle_);
    }
    // `nome`: "service_mgr" for the engine of this process, "host[/port]:service_mgr" for a server.
    bool anexar(const QByteArray &nome, const QString &usuario, const QString &senha, bool comSenha,
                FalhaServicoFirebird &falha) {
        const QByteArray u = usuario.toUtf8(), s = senha.toUtf8();
        if (u.size() > 255 || s.size() > 255 || nome.size() > 4000) {
            falha = {FalhaServicoFirebird::Outra, QStringLiteral("usuário ou nome do banco de dados longo demais")};
            return false;
        }
        std::string spb{static_cast<char>(isc_spb_version), static_cast<char>(isc_spb_current_version)};
        texto1(spb, isc_spb_user_name, u);
        if (comSenha) texto1(spb, isc_spb_password, s);
        ISC_STATUS_ARRAY status{};
        Preparar_Chamada_Firebird();
        if (isc_service_attach(status, static_cast<unsigned short>(nome.size()), nome.constData(), &handle_,
                               static_cast<unsigned short>(spb.size()), spb.data()))
            return falhou(status, falha);
        return true;
    }
    bool iniciar(const std::string &pedido, FalhaServicoFirebird &falha) {
        ISC_STATUS_ARRAY status{};
        if (isc_service_start(status, &handle_, nullptr, static_cast<unsigned short>(pedido.size()), pedido.data()))
            return falhou(status, falha);
        return true;
    }
    // One answer to `item` (isc_info_svc_line or isc_info_svc_to_eof): its bytes, and whether the
    // service has more to give. The engine reports a failure of the running service here.
    bool consultar(char item, QByteArray &dados, bool &mais, FalhaServicoFirebird &falha) {
        char resposta[kTamanhoResposta];
        ISC_STATUS_ARRAY status{};
        if (isc_service_query(status, &handle_, nullptr, 0, nullptr, 1, &item, sizeof resposta, resposta))
            return falhou(status, falha);
        dados.clear();
        mais = false;
        const char *p = resposta, *fim = resposta + sizeof resposta;
        while (p < fim && *p != isc_info_end) {
            const char atual = *p++;
            if (atual == isc_info_truncated || atual == isc_info_data_not_ready) {
                mais = true;
                continue;
            }
            if (atual != item || p + 2 > fim) break;
            const int n = tamanho2(p);
            p += 2;
            if (p + n > fim) break;
            dados.append(p, n);
            p += n;
            // A line: an empty one ends the output. Raw output: an empty piece before the end.
            if (n > 0) mais = true;
        }
        return true;
    }

    // A query that also hands the service what it asked for on its standard input.
    bool consultarEnviando(const std::string &envio, const std::string &itens, char *resposta, unsigned short tamanho,
                           FalhaServicoFirebird &falha) {
        ISC_STATUS_ARRAY status{};
        if (isc_service_query(status, &handle_, nullptr, static_cast<unsigned short>(envio.size()), envio.data(),
                              static_cast<unsigned short>(itens.size()), itens.data(), tamanho, resposta))
            return falhou(status, falha);
        return true;
    }

private:
    isc_svc_handle handle_ = 0;
};


// "host:path" / "host/port:path" -> the server's services manager and the path it knows; a bare
// path is the file of this computer, opened by the engine of this process.
struct AlvoServico {
    QByteArray servico;
    QByteArray banco;
    bool servidor = false;
};

AlvoServico alvo(const QString &nomeBanco) {
    AlvoServico a;
    const int doisPontos = nomeBanco.indexOf(QLatin1Char(':'));
    a.servidor = !nomeBanco.startsWith(QLatin1Char('/')) && doisPontos > 0;
    if (a.servidor) {
        a.servico = nomeBanco.left(doisPontos).toUtf8() + ':' + kServicoLocal;
        a.banco = nomeBanco.mid(doisPontos + 1).toUtf8();
    } else {
        a.servico = kServicoLocal;
        a.banco = QFile::encodeName(nomeBanco);
    }
    return a;
}

// A properties request (shutdown, online) on `nomeBanco` through its server.
bool propriedades(const QString &nomeBanco, const QString &usuario, const QString &senha, char modo, char valor,
                  bool comPrazo, FalhaServicoFirebird &falha) {
    Preparar_Ambiente_Firebird();
    falha = {};
    const AlvoServico a = alvo(nomeBanco);
    TServico servico;
    if (!servico.anexar(a.servico, usuario, senha, a.servidor, falha)) return false;
    std::string pedido(1, static_cast<char>(isc_action_svc_properties));
    texto2(pedido, isc_spb_dbname, a.banco);
    pedido.push_back(modo);
    pedido.push_back(valor);
    // No wait: an attachment still there makes the shutdown fail now, it is never forced out.
    if (comPrazo) inteiro4(pedido, isc_spb_prp_attachments_shutdown, 0);
    if (!servico.iniciar(pedido, falha)) return false;
    // The properties service reports its failure on the first query.
    QByteArray linha;
    bool mais = true;
    while (mais) {
        if (!servico.consultar(isc_info_svc_line, linha, mais, falha)) return false;
        if (linha.isEmpty()) break;
    }
    return true;
}

int inteiro4Lido(const char *p) {
    return static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8) |
           (static_cast<unsigned char>(p[2]) << 16) | (static_cast<unsigned char>(p[3]) << 24);
}

}  // namespace

QString Texto_Status_Firebird(const ISC_STATUS *status) {
    QString texto;
    char buffer[1024];
    const ISC_STATUS *p = status;
    while (fb_interpret(buffer, sizeof buffer, &p)) {
        if (!texto.isEmpty()) texto += QLatin1Char(' ');
        texto += QString::fromUtf8(buffer).trimmed();
    }
    return texto;
}

bool Backup_Pelo_Servico(const QString &nomeBanco, const QString &usuario, const QString &senha, const QString &arquivo,
                         FalhaServicoFirebird &falha, const std::function<void(qint64)> &recebidos) {
    Preparar_Ambiente_Firebird();
    falha = {};
    const AlvoServico a = alvo(nomeBanco);
    QFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        falha = {FalhaServicoFirebird::Gravacao, saida.errorString()};
        return false;
    }
    const auto desistir = [&] {
        saida.close();
        saida.remove();
        return false;
    };
    TServico servico;
    if (!servico.anexar(a.servico, usuario, senha, a.servidor, falha)) return desistir();
    // The backup comes back through the service ("stdout"), so a server writes nothing of it on
    // its own disk and the file here belongs to this program. Garbage is left for the engine's own
    // sweep: the copy reads, it does not clean.
    std::string pedido(1, static_cast<char>(isc_action_svc_backup));
    texto2(pedido, isc_spb_dbname, a.banco);
    texto2(pedido, isc_spb_bkp_file, QByteArrayLiteral("stdout"));
    inteiro4(pedido, isc_spb_options, isc_spb_bkp_no_garbage_collect);
    if (!servico.iniciar(pedido, falha)) return desistir();
    qint64 total = 0;
    for (;;) {
        QByteArray dados;
        bool mais = false;
        if (!servico.consultar(isc_info_svc_to_eof, dados, mais, falha)) return desistir();
        if (!dados.isEmpty()) {
            if (saida.write(dados) != dados.size()) {
                falha = {FalhaServicoFirebird::Gravacao, saida.errorString()};
                return desistir();
            }
            total += dados.size();
            if (recebidos) recebidos(total);
        }
        if (!mais && dados.isEmpty()) break;
    }
    if (!saida.flush()) {
        falha = {FalhaServicoFirebird::Gravacao, saida.errorString()};
        return desistir();
    }
    saida.close();
    if (total == 0) {
        falha = {FalhaServicoFirebird::Outra, QStringLiteral("o servidor não enviou nenhum dado do backup")};
        QFile::remove(arquivo);
        return false;
    }
    return true;
}

bool Restaurar_Pelo_Servico(const QString &arquivo, const QString &destino, const QString &usuario,
                            FalhaServicoFirebird &falha) {
    Preparar_Ambiente_Firebird();
    falha = {};
    const auto desistir = [&] {
        QFile::remove(destino);
        return false;
    };
    TServico servico;
    if (!servico.anexar(kServicoLocal, usuario, QString(), false, falha)) return false;
    std::string pedido(1, static_cast<char>(isc_action_svc_restore));
    texto2(pedido, isc_spb_bkp_file, QFile::encodeName(arquivo));
    texto2(pedido, isc_spb_dbname, QFile::encodeName(destino));
    inteiro4(pedido, isc_spb_options, isc_spb_res_create);
    pedido.push_back(static_cast<char>(isc_spb_verbose));
    if (!servico.iniciar(pedido, falha)) return desistir();
    // The restore's own lines are read to its end: the database is complete and detached only then.
    QStringList ultimas;
    for (;;) {
        QByteArray linha;
        bool mais = false;
        if (!servico.consultar(isc_info_svc_line, linha, mais, falha)) {
            if (falha.texto.isEmpty()) falha.texto = ultimas.join(QLatin1Char(' '));
            return desistir();
        }
        if (linha.isEmpty() && !mais) break;
        if (!linha.isEmpty()) {
            ultimas << QString::fromUtf8(linha).trimmed();
            if (ultimas.size() > 3) ultimas.removeFirst();
        }
    }
    return true;
}

bool Restaurar_No_Servidor(const QString &arquivo, const QString &nomeBanco, const QString &usuario, const QString &senha,
                           FalhaServicoFirebird &falha) {
    Preparar_Ambiente_Firebird();
    falha = {};
    const AlvoServico a = alvo(nomeBanco);
    QFile entrada(arquivo);
    if (!entrada.open(QIODevice::ReadOnly)) {
        falha = {FalhaServicoFirebird::Outra, entrada.errorString()};
        return false;
    }
    TServico servico;
    if (!servico.anexar(a.servico, usuario, senha, a.servidor, falha)) return false;
    // The backup goes through the service ("stdin"): the server reads nothing of this computer's
    // disk, so no file of ours needs to be given to its account.
    std::string pedido(1, static_cast<char>(isc_action_svc_restore));
    texto2(pedido, isc_spb_bkp_file, QByteArrayLiteral("stdin"));
    texto2(pedido, isc_spb_dbname, a.banco);
    inteiro4(pedido, isc_spb_options, isc_spb_res_create);
    pedido.push_back(static_cast<char>(isc_spb_verbose));
    if (!servico.iniciar(pedido, falha)) return false;
    const std::string itens{static_cast<char>(isc_info_svc_line), static_cast<char>(isc_info_svc_stdin)};
    QStringList ultimas;
    int pedidos = 0;  // bytes the service asked for
    for (;;) {
        std::string envio;
        if (pedidos > 0) {
            const QByteArray bloco = entrada.read(qMin(pedidos, 30000));
            if (bloco.isEmpty() && !entrada.atEnd()) {
                falha = {FalhaServicoFirebird::Outra, entrada.errorString()};
                return false;
            }
            texto2(envio, isc_info_svc_line, bloco);
        }
        char resposta[kTamanhoResposta];
        if (!servico.consultarEnviando(envio, itens, resposta, sizeof resposta, falha)) {
            if (falha.texto.isEmpty()) falha.texto = ultimas.join(QLatin1Char(' '));
            return false;
        }
        pedidos = 0;
        QByteArray linha;
        bool pendente = false;
        const char *p = resposta, *fim = resposta + sizeof resposta;
        while (p < fim && *p != isc_info_end) {
            const char item = *p++;
            if (item == isc_info_truncated || item == isc_info_data_not_ready || item == isc_info_svc_timeout) {
                pendente = true;
                continue;
            }
            if (item == isc_info_svc_stdin && p + 4 <= fim) {
                pedidos = inteiro4Lido(p);
                p += 4;
                continue;
            }
            if (item == isc_info_svc_line && p + 2 <= fim) {
                const int n = tamanho2(p);
                p += 2;
                if (p + n > fim) break;
                linha.append(p, n);
                p += n;
                continue;
            }
            break;
        }
        if (!linha.isEmpty()) {
            ultimas << QString::fromUtf8(linha).trimmed();
            if (ultimas.size() > 3) ultimas.removeFirst();
        }
        if (pedidos == 0 && linha.isEmpty() && !pendente) break;
    }
    // The service's last lines tell a failure the queries did not (a restore that stopped).
    if (ultimas.join(QLatin1Char(' ')).contains(QLatin1String("ERROR"), Qt::CaseInsensitive)) {
        falha = {FalhaServicoFirebird::Outra, ultimas.join(QLatin1Char(' '))};
        return false;
    }
    return true;
}

bool Fechar_Banco_No_Servidor(const QString &nomeBanco, const QString &usuario, const QString &senha,
                              FalhaServicoFirebird &falha) {
    return propriedades(nomeBanco, usuario, senha, isc_spb_prp_shutdown_mode, isc_spb_prp_sm_full, true, falha);
}

bool Reabrir_Banco_No_Servidor(const QString &nomeBanco, const QString &usuario, const QString &senha,
                               FalhaServicoFirebird &falha) {
    return propriedades(nomeBanco, usuario, senha, isc_spb_prp_online_mode, isc_spb_prp_sm_normal, false, falha);
}

std::optional<QStringList> Estacoes_Conectadas(QSqlDatabase &conexao) {
    QSqlQuery q(conexao);
    q.setForwardOnly(true);
    // The server's own attachments (garbage collector, cache writer) carry the system flag.
    if (!q.exec(QStringLiteral("select trim(coalesce(a.MON$REMOTE_HOST, '')), trim(coalesce(a.MON$REMOTE_ADDRESS, '')), "
                               "trim(coalesce(a.MON$REMOTE_PROCESS, '')), coalesce(a.MON$REMOTE_PID, 0), "
                               "iif(a.MON$ATTACHMENT_ID = current_connection, 1, 0) from MON$ATTACHMENTS a "
                               "where coalesce(a.MON$SYSTEM_FLAG, 0) = 0 order by a.MON$ATTACHMENT_ID")))
        return std::nullopt;
    struct Conexao {
        QString host, endereco, programa;
        qint64 pid;
    };
    // The address comes with the connection's own port: the computer is what comes before it.
    const auto computador = [](const QString &endereco) { return endereco.section(QLatin1Char('/'), 0, 0); };
    QList<Conexao> outras;
    QString meuEndereco;
    while (q.next()) {
        const Conexao c{q.value(0).toString(), computador(q.value(1).toString()), QFileInfo(q.value(2).toString()).fileName(),
                        q.value(3).toLongLong()};
        if (q.value(4).toInt() == 1) meuEndereco = c.endereco;
        else outras << c;
    }
    const qint64 meuPid = QCoreApplication::applicationPid();
    QStringList estacoes, vistas;
    for (const Conexao &c : outras) {
        // This program's other connections (the business-day store, the side connection).
        if (c.pid == meuPid && c.endereco == meuEndereco) continue;
        // One workstation holds several connections: it is named once.
        const QString chave = c.host + QLatin1Char('|') + c.endereco + QLatin1Char('|') + QString::number(c.pid);
        if (vistas.contains(chave)) continue;
        vistas << chave;
        QString linha = c.host.isEmpty() ? c.endereco : c.host;
        if (!c.host.isEmpty() && !c.endereco.isEmpty()) linha += QStringLiteral(" (%1)").arg(c.endereco);
        if (linha.isEmpty()) linha = QStringLiteral("computador sem nome");
        if (!c.programa.isEmpty()) linha += QStringLiteral(", programa %1").arg(c.programa);
        estacoes << linha;
    }
    return estacoes;
}
