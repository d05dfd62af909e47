#pragma once
// Tform_procurar_opcionais: the extras search of the extras register ("OPCIONAIS") and of the
// product register's extras tab ("CODIGO1").

#include "catalogue/unit_procura.h"

inline const QString kModoOpcionais = QStringLiteral("OPCIONAIS");
inline const QString kModoOpcionalProduto = QStringLiteral("CODIGO1");

class Tform_procurar_opcionais : public TFormProcura {
    Q_OBJECT
public:
    explicit Tform_procurar_opcionais(QWidget *pai = nullptr, TDestinoProcura *destino = nullptr);
    TDestinoProcura *Destino;
    void Buscar_ENTER() override;
    void DBGrid1DblClick() override;

protected:
    void Edit1Change() override;
    void showEvent(QShowEvent *e) override;
};

// Tform_procurar_materia_prima: the raw-material search of the technical sheet ("PRODUTOS").
inline const QString kModoMateriaPrima = QStringLiteral("PRODUTOS");

class Tform_procurar_materia_prima : public TFormProcura {
    Q_OBJECT
public:
    explicit Tform_procurar_materia_prima(QWidget *pai = nullptr, TDestinoProcura *destino = nullptr);
    TDestinoProcura *Destino;
    void Buscar_ENTER() override;
    void DBGrid1DblClick() override;

protected:
    void Edit1Change() override;
};
