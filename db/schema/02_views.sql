/* Liquidations per commitment: NUMSUB is the liquidation number, VADEM the
   amount liquidated and DATAE the day of the liquidation. */
CREATE VIEW VIEWLIQ (PKEMP, NUMSUB, VADEM, DATAE, PKEMPP) AS
  SELECT L.PKEMP, L.NUMLIQ, L.VALOR, L.DATALIQ, L.PKEMPP FROM DESLIQ L;

/* Payments: one row per payment order of a commitment or parcel, with the
   day paid (DTPAG) and the amount (withheld parts included). */
CREATE VIEW VIEWVAPAG (PKEMP, NUMSUB, ORDPG, DTPAG, VAPAG) AS
  SELECT R.PKEMP, R.NUMSUB, R.ORDPG, R.DTLAN, SUM(R.VALOR)
  FROM RATEIO_PAGAMENTO R
  GROUP BY R.PKEMP, R.NUMSUB, R.ORDPG, R.DTLAN;
