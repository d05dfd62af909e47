#include "shell/registro/empresa.h"

#include "shell/comum/funcoes.h"

QString Linha_Endereco(const TDadosEmpresa &d) {
    QString s = d.logradouro.trimmed() + QLatin1Char(' ') + d.numero.trimmed();
    if (!d.complemento.trimmed().isEmpty()) s += QStringLiteral(" - ") + d.complemento.trimmed();
    return s + QStringLiteral(", ") + d.cidade.trimmed() + QStringLiteral(" - ") + d.uf.trimmed();
}

TVarEmpresa Montar_Variaveis_Empresa(const TDadosEmpresa &d, QStringList *avisos) {
    TVarEmpresa e;
    e.var_empresa_CNPJ = d.cnpj.trimmed();
    e.var_empresa_CNPJ_fiscal = e.var_empresa_CNPJ;
    e.var_empresa_CNPJ_fiscal.replace(QStringLiteral("2222"), QStringLiteral("0001"));
    e.var_empresa_endereco_completo = Linha_Endereco(d);
    e.var_empresa_IE = SomenteNumeros(d.ie);
    e.var_empresa_CEP = SomenteNumeros(d.cep);
    bool ok = false;
    const int codigo = d.codigo_cidade.trimmed().toInt(&ok);
    if (ok) e.var_empresa_codigo_cidade = codigo;
    // An empty code is a company not registered yet, not a wrong code.
    else if (avisos && !d.codigo_cidade.trimmed().isEmpty()) avisos->append(QStringLiteral("código cidade inválido ibge"));
    e.var_empresa_UF = d.uf.trimmed();
    e.var_empresa_cidade = d.cidade.trimmed();
    e.var_empresa_inf_adicionais = d.inf_adicionais.trimmed();
    e.var_emitir_NFCe = true;
    e.SAT_Ativado = e.var_emitir_NFCe && !e.var_empresa_inf_adicionais.contains(QLatin1String("NFCE;")) &&
                    e.var_empresa_UF == QLatin1String("SP");
    e.var_empresa_telefone = d.telefone.trimmed();
    e.var_empresa_logradouro = d.logradouro.trimmed();
    e.var_empresa_numero = d.numero.trimmed();
    e.var_empresa_complemento = d.complemento.trimmed();
    e.var_empresa_bairro = d.bairro.trimmed();
    e.var_empresa_fantasia = d.fantasia.trimmed();
    e.var_empresa_razao = d.razao.trimmed();
    e.var_empresa_endereco = e.var_empresa_endereco_completo;
    return e;
}
