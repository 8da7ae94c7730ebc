select /*PRG #8214*/ e.sif from korva_fis.empresa e where e.codigo_empresa = :codigo_empresa
